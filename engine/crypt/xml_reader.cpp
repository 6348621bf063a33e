#include "engine/crypt/xml_reader.h"

#include <string>

#include "engine/crypt/crypt_errors.h"

namespace jet::crypt::xml {

const std::string* Element::attribute(std::string_view name) const {
    for (const auto& [key, value] : attributes) {
        if (key == name) return &value;
    }
    return nullptr;
}

const Element* Element::child(std::string_view uri, std::string_view name) const {
    for (const Element& element : children) {
        if (element.namespaceUri == uri && element.localName == name) return &element;
    }
    return nullptr;
}

namespace {

constexpr std::string_view kXmlnsPrefix = "xmlns:";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// A namespace declaration in force: a prefix ("" for the default) and its URI.
struct Binding {
    std::string prefix;
    std::string uri;
};

// An element whose end tag has not come yet: its qualified name, for the end tag, and how many
// namespace bindings it added.
struct Open {
    std::string qualifiedName;
    std::size_t bindings;
};

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    Element document() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        if (text_.substr(pos_, 5) == "<?xml" && pos_ + 5 < text_.size() &&
            isBlank(text_[pos_ + 5])) {
            const std::size_t end = text_.find("?>", pos_);
            if (end == std::string_view::npos) fail("XML 声明没有结束");
            pos_ = end + 2;
        }
        skipBlanks();
        if (!consume('<')) fail("找不到根元素");
        Element root;
        std::vector<Element*> path;  // the open elements, root first
        std::vector<Open> open;
        if (startTag(root, open)) path.push_back(&root);

        while (!open.empty()) {
            skipBlanks();
            if (!consume('<')) fail("元素里有文本或不完整的标签");
            if (consume('/')) {
                endTag(open.back().qualifiedName);
                bindings_.resize(bindings_.size() - open.back().bindings);
                open.pop_back();
                path.pop_back();
                continue;
            }
            if (open.size() >= kMaxDepth) fail("元素嵌套太深");
            // An element gains children only while it is the innermost open one, so the
            // pointers in `path` (each into its parent's children) stay valid.
            Element& child = path.back()->children.emplace_back();
            if (startTag(child, open)) path.push_back(&child);
        }
        skipBlanks();
        while (pos_ < text_.size() && text_[pos_] == '\0') ++pos_;  // padding after the document
        if (pos_ != text_.size()) fail("根元素之后还有内容");
        return root;
    }

  private:
    [[noreturn]] void fail(std::string_view why) const {
        throwBadEncryptionInfo("的 XML 无法解析（第 " + std::to_string(pos_) + " 字节：" +
                               std::string(why) + "）");
    }

    bool atEnd() const { return pos_ >= text_.size(); }

    bool consume(char c) {
        if (atEnd() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

    void skipBlanks() {
        while (!atEnd() && isBlank(text_[pos_])) ++pos_;
    }

    std::string name() {
        if (atEnd() || !isNameStart(text_[pos_])) fail("这里应当是一个名称");
        const std::size_t start = pos_;
        while (!atEnd() && isNameChar(text_[pos_])) ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }

    std::string attributeValue() {
        char quote = 0;
        if (consume('"')) {
            quote = '"';
        } else if (consume('\'')) {
            quote = '\'';
        } else {
            fail("属性值没有引号");
        }
        std::string value;
        while (true) {
            if (atEnd()) fail("属性值没有结束");
            const char c = text_[pos_];
            if (c == quote) break;
            if (c == '<') fail("属性值里有“<”");
            if (c == '&') {
                value += entity();
                continue;
            }
            value += c;
            ++pos_;
        }
        ++pos_;
        return value;
    }

    char entity() {
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        for (const auto& [spelled, c] : kEntities) {
            if (text_.substr(pos_, spelled.size()) == spelled) {
                pos_ += spelled.size();
                return c;
            }
        }
        fail("不认识的实体引用");
    }

    // After '<': the name, the attributes, and '>' or "/>". Fills `element`; returns true when
    // the element stays open (its content and end tag follow).
    bool startTag(Element& element, std::vector<Open>& open) {
        const std::size_t tagStart = pos_;
        const std::string qualified = name();
        std::size_t added = 0;
        std::vector<std::string> seen;
        bool empty = false;
        while (true) {
            const bool blank = !atEnd() && isBlank(text_[pos_]);
            skipBlanks();
            if (atEnd()) fail("标签没有结束");
            if (consume('>')) break;
            if (text_.substr(pos_, 2) == "/>") {
                pos_ += 2;
                empty = true;
                break;
            }
            if (!blank) fail("属性前缺少空白");
            const std::string attribute = name();
            skipBlanks();
            if (!consume('=')) fail("属性后缺少“=”");
            skipBlanks();
            std::string value = attributeValue();
            for (const std::string& earlier : seen) {
                if (earlier == attribute) fail("属性重复");
            }
            seen.push_back(attribute);
            if (attribute == "xmlns") {
                bindings_.push_back({"", std::move(value)});
                ++added;
            } else if (attribute.starts_with(kXmlnsPrefix)) {
                bindings_.push_back({attribute.substr(kXmlnsPrefix.size()), std::move(value)});
                ++added;
            } else if (attribute.find(':') == std::string::npos) {
                element.attributes.emplace_back(attribute, std::move(value));
            }
        }

        const std::size_t colon = qualified.find(':');
        const std::string prefix = colon == std::string::npos ? "" : qualified.substr(0, colon);
        element.localName = colon == std::string::npos ? qualified : qualified.substr(colon + 1);
        const Binding* binding = nullptr;
        for (auto it = bindings_.rbegin(); it != bindings_.rend() && !binding; ++it) {
            if (it->prefix == prefix) binding = &*it;
        }
        if (!binding && !prefix.empty()) {
            pos_ = tagStart;
            fail("元素的名称空间前缀没有声明");
        }
        if (binding) element.namespaceUri = binding->uri;

        if (empty) {
            bindings_.resize(bindings_.size() - added);
            return false;
        }
        open.push_back({qualified, added});
        return true;
    }

    // After "</": the name of the open element, blanks, '>'.
    void endTag(const std::string& expected) {
        if (name() != expected) fail("结束标签与开始标签不符");
        skipBlanks();
        if (!consume('>')) fail("结束标签不完整");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<Binding> bindings_;
};

}  // namespace

Element parseDocument(std::string_view text) { return Parser(text).document(); }

}  // namespace jet::crypt::xml
