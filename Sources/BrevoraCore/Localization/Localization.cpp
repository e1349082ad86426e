/*
 * Holds one language's parsed messages and decides which localization is in force. `current`
 * prefers the binding of this thread and falls back on the installed one, which starts as English
 * and is guarded by a mutex. Rendering finds the key's `Message` and formats it with this
 * language's rules; `segments` takes the same path and cuts the finished text afterwards.
 */
#include "BrevoraCore/Localization/Localization.hpp"

#include "BrevoraCore/Localization/ListFormat.hpp"
#include "BrevoraCore/Localization/StringTables.hpp"
#include "BrevoraCore/Support/Unicode.hpp"

#include <algorithm>
#include <mutex>

namespace brevora {
namespace {

// The first scalar of the private-use area stands for slot 0 while a text renders.
constexpr char32_t firstSentinel = 0xE000;

// The binding of `withCurrent` on this thread.
thread_local std::shared_ptr<const Localization> scoped;

struct Installed {
    std::mutex lock;
    std::shared_ptr<const Localization> stored = Localization::english();
};

// A static inside the function, so the English texts are parsed on first use and not while other
// globals are still being set up.
Installed& installed() {
    static Installed holder;
    return holder;
}

std::string lowercasedASCII(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return result;
}

// The first non-empty piece of a code split at "@" (the whole code when there is none), "_" written as "-".
std::string normalised(std::string_view code) {
    std::string_view kept = code;
    // "es_ES@euro" gives "es-ES" and "@x@y" gives "x"; a code of nothing but "@" is kept whole.
    const auto start = code.find_first_not_of('@');
    if (start != std::string_view::npos) {
        const auto rest = code.substr(start);
        kept = rest.substr(0, rest.find('@'));
    }
    std::string result(kept);
    std::replace(result.begin(), result.end(), '_', '-');
    return result;
}

} // namespace

// `rules_` reads the member `locale_`, not the parameter already moved from, so `locale_` must
// stay declared before it.
Localization::Localization(std::string locale, Messages messages)
    : locale_(std::move(locale)), rules_(locale_), messages_(std::move(messages)) {}

std::string Localization::string(const std::string& key, const MessageArguments& arguments) const {
    const auto found = messages_.find(key);
    if (found == messages_.end()) return key;
    return found->second.format(arguments, rules_);
}

std::vector<MessageSegment> Localization::segments(const std::string& key, const MessageArguments& arguments,
                                                   const std::vector<std::string>& slots) const {
    MessageArguments withSlots = arguments;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        std::string sentinel;
        // Slot 0 renders as U+E000, slot 1 as U+E001 and so on. This works for plain placeholders;
        // a plural on a slot's name would find no integer and show `{name}`.
        unicode::appendUTF8(sentinel, firstSentinel + static_cast<char32_t>(i));
        withSlots.insert_or_assign(slots[i], MessageArgument::string(std::move(sentinel)));
    }
    std::vector<MessageSegment> segments;
    std::string buffer;
    // A slot used twice gives two slot segments, and one that the text does not mention gives
    // none. Texts and arguments must not contain these private-use scalars themselves, as they
    // would be taken for slots.
    for (const char32_t scalar : unicode::scalars(string(key, withSlots))) {
        if (scalar >= firstSentinel && scalar - firstSentinel < slots.size()) {
            if (!buffer.empty()) segments.push_back(MessageSegment::text(std::exchange(buffer, {})));
            segments.push_back(MessageSegment::slot(slots[scalar - firstSentinel]));
        } else {
            unicode::appendUTF8(buffer, scalar);
        }
    }
    if (!buffer.empty()) segments.push_back(MessageSegment::text(std::move(buffer)));
    return segments;
}

std::string Localization::list(const std::vector<std::string>& items) const {
    return ListFormat::join(items, *this);
}

std::shared_ptr<const Localization> Localization::english() {
    static const std::shared_ptr<const Localization> instance = [] {
        Messages messages;
        for (const auto& [key, text] : Strings::English::all()) {
            try {
                messages.emplace(key, Message(text));
            } catch (const MessageFormatError&) {
                // Left out: the key renders as itself.
            }
        }
        return std::make_shared<const Localization>("en", std::move(messages));
    }();
    return instance;
}

std::shared_ptr<const Localization> Localization::current() {
    // The binding belongs to this thread and needs no lock. One that holds null falls through to
    // the installed localization.
    if (scoped) return scoped;
    auto& holder = installed();
    std::lock_guard guard(holder.lock);
    // The copy is made under the lock and keeps the object alive for the caller even if `install`
    // replaces it right after.
    return holder.stored;
}

void Localization::install(std::shared_ptr<const Localization> localization) {
    // Ignoring null keeps `stored` set, so `current()` has a localization to return.
    if (!localization) return;
    auto& holder = installed();
    // Declared before the block so that it outlives the guard: dropping the last reference
    // destroys a whole message table, which should not hold up other threads in `current()`.
    std::shared_ptr<const Localization> previous;
    {
        std::lock_guard guard(holder.lock);
        previous = std::exchange(holder.stored, std::move(localization));
    }
    // `previous` is released outside the lock.
}

// Bindings nest like a stack, each scope keeping the one it replaced. They must end in reverse
// order on the same thread, which `withCurrent` ensures by holding the scope as a local.
Localization::Scope::Scope(std::shared_ptr<const Localization> localization)
    : outer_(std::exchange(scoped, std::move(localization))) {}

Localization::Scope::~Scope() {
    scoped = std::move(outer_);
}

const std::vector<std::string>& Localization::languages() {
    static const std::vector<std::string> codes{"en", "es", "de", "fr", "pt-BR", "it", "ca"};
    return codes;
}

std::string Localization::negotiate(const std::vector<std::string>& preferred,
                                    const std::vector<std::string>& available) {
    // Both tests run for one preferred code before the next is looked at: "pt-PT", "en" against
    // "en", "pt-BR" gives "pt-BR", as the shared base beats the later exact match.
    for (const auto& code : preferred) {
        const std::string n = normalised(code);
        const std::string lowered = lowercasedASCII(n);
        for (const auto& a : available)
            if (lowercasedASCII(a) == lowered) return a;
        const std::string base = language(n);
        for (const auto& a : available)
            if (language(a) == base) return a;
    }
    return available.empty() ? "en" : available.front();
}

std::string Localization::language(std::string_view code) {
    const std::string n = normalised(code);
    std::string_view rest = n;
    // Leading separators are skipped, so "_en" gives "en"; a code of separators alone gives an
    // empty string.
    while (!rest.empty() && rest.front() == '-')
        rest.remove_prefix(1);
    return lowercasedASCII(rest.substr(0, rest.find('-')));
}

} // namespace brevora
