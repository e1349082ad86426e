/*
 * Reads a small, strict part of XML into a tree of elements and throws at the first fault. A
 * Reader walks the text once with a single position: document() handles what surrounds the root,
 * and element() calls itself for each child. The helpers each leave the position just past what
 * they read, except characters(), which stops on its end character so that the caller can check
 * for it. all() then flattens the finished tree into a list of pointers.
 */
#include "XMLElement.hpp"

#include <cctype>

namespace brevora::testing {

namespace {

class Reader {
public:
    explicit Reader(const std::string& text) : text_(text) {}

    XMLElement document() {
        // A UTF-8 byte order mark may stand only at the very start, and so may the declaration
        // after it: misc() refuses any later "<?".
        if (starts("\xEF\xBB\xBF")) pos_ += 3;
        if (starts("<?xml")) {
            auto end = text_.find("?>", pos_);
            if (end == std::string::npos) fail("unterminated XML declaration");
            pos_ = end + 2;
        }
        misc();
        if (!starts("<")) fail("no root element");
        XMLElement root = element();
        misc();
        // A second root element or loose text after the first ends here.
        if (pos_ != text_.size()) fail("content after the root element");
        return root;
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error(why + " at offset " + std::to_string(pos_));
    }
    // Near the end compare() takes the shorter rest, which can't equal the whole prefix, so
    // callers need no length check first.
    bool starts(const char* prefix) const { return text_.compare(pos_, std::char_traits<char>::length(prefix), prefix) == 0; }
    void spaces() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    // Comments and white space between elements; a DOCTYPE or a processing instruction is refused.
    void misc() {
        for (;;) {
            spaces();
            // Tested before "<!", which a comment also starts with.
            if (starts("<!--")) {
                comment();
            } else if (starts("<!") || starts("<?")) {
                fail("DOCTYPE or processing instruction");
            } else {
                return;
            }
        }
    }
    void comment() {
        // The search begins after the four characters of "<!--", so "<!-->" isn't taken for a
        // complete comment.
        auto end = text_.find("-->", pos_ + 4);
        if (end == std::string::npos) fail("unterminated comment");
        // In a well-formed comment the first "--" is the one in "-->", at the same offset as end.
        // An earlier one is a fault, as in "<!-- a -- b -->".
        if (text_.find("--", pos_ + 4) < end) fail("double hyphen inside a comment");
        pos_ = end + 3;
    }
    // The cast matters because isalpha() is undefined for a negative char. A colon counts as a
    // letter, so a prefixed name such as "a:b" stays whole.
    static bool nameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':'; }
    static bool nameChar(char c) {
        return nameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
    }
    std::string name() {
        if (pos_ >= text_.size() || !nameStart(text_[pos_])) fail("expected a name");
        auto begin = pos_;
        while (pos_ < text_.size() && nameChar(text_[pos_])) ++pos_;
        return text_.substr(begin, pos_ - begin);
    }
    // Character data up to the stop character, with its references resolved; a raw '<' or '&' is a fault.
    std::string characters(char stop) {
        // Returns on the stop character or at the end of the text. The caller must tell the two
        // apart and step over the stop character itself.
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != stop) {
            char c = text_[pos_];
            if (c == '<') {
                if (stop == '<') break;
                fail("'<' inside an attribute value");
            }
            if (c == '&') {
                auto end = text_.find(';', pos_);
                if (end == std::string::npos) fail("unterminated reference");
                std::string ref = text_.substr(pos_ + 1, end - pos_ - 1);
                // A numeric reference adds one '?' whatever character it names, so "&#65;" gives
                // text of length one but not "A". Other names need a DTD, which isn't read, and
                // are refused.
                if (ref == "lt") out += '<';
                else if (ref == "gt") out += '>';
                else if (ref == "amp") out += '&';
                else if (ref == "quot") out += '"';
                else if (ref == "apos") out += '\'';
                else if (ref.size() > 1 && ref[0] == '#') out += '?';
                else fail("unknown entity &" + ref + ";");
                pos_ = end + 1;
                continue;
            }
            out += c;
            ++pos_;
        }
        return out;
    }
    // Expects the position on the '<' of an opening tag and leaves it after the matching closing
    // tag, or after "/>".
    XMLElement element() {
        ++pos_;  // '<'
        XMLElement element;
        element.name = name();
        for (;;) {
            // Noted before the spaces are skipped, because a='1'b='2' must fail, while white space
            // before '>' is optional.
            bool spaced = pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]));
            spaces();
            if (starts("/>")) {
                pos_ += 2;
                return element;
            }
            if (starts(">")) {
                ++pos_;
                break;
            }
            if (!spaced) fail("attributes must be separated by white space");
            std::string key = name();
            spaces();
            if (!starts("=")) fail("attribute without a value");
            ++pos_;
            spaces();
            if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) fail("unquoted attribute value");
            char quote = text_[pos_++];
            // Only the quote that opened the value ends it, so "it's" may hold the other kind.
            std::string value = characters(quote);
            if (pos_ >= text_.size()) fail("unterminated attribute value");
            ++pos_;
            // emplace() doesn't overwrite, so a repeated name shows as a failed insert.
            if (!element.attributes.emplace(key, value).second) fail("attribute given twice: " + key);
        }
        for (;;) {
            // Text around children is joined: in <a>x<b/>y</a> the text of a is "xy", and where b
            // stood is lost.
            element.text += characters('<');
            if (pos_ >= text_.size()) fail("unclosed element " + element.name);
            if (starts("</")) {
                pos_ += 2;
                if (name() != element.name) fail("closing tag does not match " + element.name);
                spaces();
                if (!starts(">")) fail("malformed closing tag");
                ++pos_;
                return element;
            }
            if (starts("<!--")) {
                comment();
            } else if (starts("<!") || starts("<?")) {
                fail("markup declaration inside an element");
            } else {
                // this-> is needed because the local variable hides the method of the same name.
                element.children.push_back(this->element());
            }
        }
    }

    // A reference, so the string must outlive the Reader; parse() uses it within one expression.
    const std::string& text_;
    std::size_t pos_ = 0;
};

void collect(const XMLElement& element, std::vector<const XMLElement*>& out) {
    // A parent comes before its children, so a(b(c), d) gives a, b, c, d. The pointers lead into
    // the tree itself and hold only while the root lives and its children are not changed.
    out.push_back(&element);
    for (const auto& child : element.children) collect(child, out);
}

} // namespace

XMLElement XMLElement::parse(const std::string& document) {
    return Reader(document).document();
}

std::vector<const XMLElement*> XMLElement::all() const {
    std::vector<const XMLElement*> out;
    collect(*this, out);
    return out;
}

} // namespace brevora::testing
