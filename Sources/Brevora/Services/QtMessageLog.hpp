#pragma once

namespace brevora::QtMessageLog {

// From now on every message Qt logs goes to the application's log instead of standard error, where gallery mode
// keeps only its own lines.
void install();

} // namespace brevora::QtMessageLog
