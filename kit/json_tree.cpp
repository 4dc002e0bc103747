// The JSON tree over jsoncpp: parsing, lookups by key path or index, and typed reads of the
// value's text as written in the document.
#include "kit/json_tree.h"

#include <json/json.h>

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cassert>
#include <cmath>
#include <memory>
#include <string_view>

namespace cinder {

namespace {

// Deepest nesting accepted. jsoncpp raises past it, which keeps its own recursion and ours
// (building the tree, copying and destroying nodes) far from the end of the stack.
constexpr int kMaxDepth = 1000;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Only ASCII A to Z are folded, so "Size" matches "size" but any other bytes must be equal.
bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    auto lower = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// A component of digits only, as an index; false when it is anything else or too large.
bool parseIndex(const std::string& component, std::size_t& index) {
    // Nine digits stay below 10^9, so stoul cannot overflow; "007" gives 7, while "", "-1" and
    // "1e2" give false.
    if (component.empty() || component.size() > 9) return false;
    if (!std::all_of(component.begin(), component.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    index = std::stoul(component);
    return true;
}

// Strips the trailing newlines and spaces from jsoncpp's error report, so the message ends at its
// last word.
std::string trimEnd(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

// lexical_cast accepts "inf" and "nan"; the isfinite check makes those fail like any other
// unconvertible text.
template <typename T>
bool convertFinite(const std::string& text, T& out) {
    return boost::conversion::try_lexical_convert(text, out) && std::isfinite(out);
}

}  // namespace

struct JsonTree::PathLink {
    std::shared_ptr<const PathLink> parent;  // null below the root
    std::string key;
};

// Climbs the links from this node up to the root, then joins their keys from the top down with
// dots: the 1 in {"a":[{"b":1}]} gets "a.0.b". The root has no link and gives "".
std::string JsonTree::getPath() const {
    std::vector<const std::string*> keys;
    for (const PathLink* link = path_.get(); link; link = link->parent.get()) keys.push_back(&link->key);
    std::string path;
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        if (!path.empty()) path += '.';
        path += **it;
    }
    return path;
}

// Turns a parsed jsoncpp value into our nodes. jsoncpp keeps an object's members sorted by
// key, so members are put back in document order by where each value starts in the text.
class JsonTreeBuilder {
public:
    explicit JsonTreeBuilder(std::string_view document) : document_(document) {}

    // Each node's link holds its own key and points at its parent's link, so the tree keeps one
    // link per node rather than a copy of each full path.
    JsonTree build(const Json::Value& value, std::string key, std::shared_ptr<const JsonTree::PathLink> path) const {
        JsonTree node;
        node.key_ = std::move(key);
        node.path_ = std::move(path);
        switch (value.type()) {
            case Json::nullValue:
                node.kind_ = JsonTree::Kind::Null;
                break;
            case Json::intValue:
            case Json::uintValue:
            case Json::realValue:
                node.kind_ = JsonTree::Kind::Value;
                node.text_ = sourceText(value);
                break;
            case Json::booleanValue:
                node.kind_ = JsonTree::Kind::Value;
                // Booleans and strings get text as well, so getValue<std::string> can read them; a
                // string's text is its unescaped content, without quotes.
                node.text_ = value.asBool() ? "true" : "false";
                break;
            case Json::stringValue:
                node.kind_ = JsonTree::Kind::Value;
                node.text_ = value.asString();
                break;
            case Json::arrayValue:
                node.kind_ = JsonTree::Kind::Array;
                addElements(node, value);
                break;
            case Json::objectValue:
                node.kind_ = JsonTree::Kind::Object;
                addMembers(node, value);
                break;
        }
        return node;
    }

private:
    // A number exactly as written, so "1.50e2" or "12" reach lexical_cast unchanged.
    std::string sourceText(const Json::Value& value) const {
        const auto start = static_cast<std::size_t>(value.getOffsetStart());
        const auto limit = static_cast<std::size_t>(value.getOffsetLimit());
        // The offsets count into document_, so it must be the exact view that was parsed, with the
        // byte order mark already removed.
        assert(start < limit && limit <= document_.size());
        return std::string(document_.substr(start, limit - start));
    }

    static std::shared_ptr<const JsonTree::PathLink> childPath(const JsonTree& parent, const std::string& key) {
        return std::make_shared<const JsonTree::PathLink>(JsonTree::PathLink{parent.path_, key});
    }

    void addElements(JsonTree& node, const Json::Value& array) const {
        for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
            std::string key = std::to_string(i);
            auto path = childPath(node, key);
            node.children_.push_back(build(array[i], std::move(key), std::move(path)));
        }
    }

    // For {"b":1,"a":2} jsoncpp yields a and then b; sorting by start offset puts b back first.
    void addMembers(JsonTree& node, const Json::Value& object) const {
        std::vector<Json::Value::const_iterator> members;
        for (auto it = object.begin(); it != object.end(); ++it) members.push_back(it);
        std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
            return a->getOffsetStart() < b->getOffsetStart();
        });
        for (const auto& member : members) {
            std::string key = member.name();
            auto path = childPath(node, key);
            node.children_.push_back(build(*member, std::move(key), std::move(path)));
        }
    }

    // A view only: the text must outlive the builder, and only number values are read from it.
    std::string_view document_;
};

JsonTree::ExcChildNotFound::ExcChildNotFound(const JsonTree& node, const std::string& child)
    : Exception("Could not find child: " + child + " for node: " + node.getPath()) {}

JsonTree::ExcNonConvertible::ExcNonConvertible(const JsonTree& node)
    : Exception("Unable to convert value for node: " + node.getPath()) {}

JsonTree::ExcJsonParserError::ExcJsonParserError(const std::string& reason)
    : Exception("Unable to parse JSON\n: " + reason) {}

JsonTree::JsonTree(const DataSourceRef& data) {
    assert(data);
    try {
        *this = parse(data->bytes());
    } catch (ExcJsonParserError& e) {
        // Only parse errors get the asset name; the bare throw rethrows that same object, so
        // callers still catch ExcJsonParserError.
        e.setAssetName(data->name());
        throw;
    }
}

JsonTree JsonTree::parse(const std::string& text) {
    std::string_view document(text);
    // Removed here rather than by jsoncpp, whose value offsets would then not count it.
    if (document.substr(0, kByteOrderMark.size()) == kByteOrderMark) document.remove_prefix(kByteOrderMark.size());

    Json::CharReaderBuilder builder;
    // failIfExtra rejects anything after the root value; skipBom is off because parse has already
    // removed the mark.
    builder["collectComments"] = false;
    builder["failIfExtra"] = true;
    builder["skipBom"] = false;
    builder["stackLimit"] = kMaxDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());

    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(document.data(), document.data() + document.size(), &root, &errors);
    } catch (const Json::Exception& e) {
        // jsoncpp raises rather than reports some failures, such as nesting past the limit.
        throw ExcJsonParserError(e.what());
    }
    if (!parsed) throw ExcJsonParserError(trimEnd(errors));
    // The root gets an empty key and no path link.
    return JsonTreeBuilder(document).build(root, "", nullptr);
}

// In an array the component must be an index. Elsewhere keys are compared without regard to case,
// and the first match in document order wins, so when "Size" and "size" both exist, the earlier
// one answers. Null and value nodes have no children, so they give null.
const JsonTree* JsonTree::findChild(const std::string& component) const {
    if (kind_ == Kind::Array) {
        std::size_t index = 0;
        if (!parseIndex(component, index) || index >= children_.size()) return nullptr;
        return &children_[index];
    }
    for (const JsonTree& child : children_) {
        if (equalsIgnoringCase(child.key_, component)) return &child;
    }
    return nullptr;
}

// Walks the dot-separated components, so "a.0.b" goes member, element, member. An empty component,
// as in "a..b", matches only a member whose key is empty. A miss at any step raises with the whole
// path and this node's path, not the component that failed.
const JsonTree& JsonTree::getChild(const std::string& path) const {
    const JsonTree* node = this;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = path.find('.', start);
        node = node->findChild(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (!node) throw ExcChildNotFound(*this, path);
        if (dot == std::string::npos) return *node;
        start = dot + 1;
    }
}

// A position in document order, so it reaches an object's members as well as an array's elements.
const JsonTree& JsonTree::getChild(std::size_t index) const {
    if (index >= children_.size()) throw ExcChildNotFound(*this, std::to_string(index));
    return children_[index];
}

template <>
double JsonTree::getValue<double>() const {
    double value = 0;
    if (!hasText() || !convertFinite(text_, value)) throw ExcNonConvertible(*this);
    return value;
}

template <>
float JsonTree::getValue<float>() const {
    float value = 0;
    if (!hasText() || !convertFinite(text_, value)) throw ExcNonConvertible(*this);
    return value;
}

template <>
int JsonTree::getValue<int>() const {
    int value = 0;
    // The whole text must be an integer in range: "12" converts, while "12.0", "1e2", "true" and
    // "3000000000" raise ExcNonConvertible.
    if (!hasText() || !boost::conversion::try_lexical_convert(text_, value)) throw ExcNonConvertible(*this);
    return value;
}

template <>
std::string JsonTree::getValue<std::string>() const {
    // The text as stored, so a number comes back as written: "1.50e2" stays "1.50e2".
    if (!hasText()) throw ExcNonConvertible(*this);
    return text_;
}

}  // namespace cinder
