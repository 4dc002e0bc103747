// A parsed JSON document as a tree of nodes, looked up by key path or index and read as
// typed values through the text form of each value.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/data_source.h"
#include "kit/exception.h"

namespace cinder {

class JsonTree {
public:
    class ExcChildNotFound : public Exception {
    public:
        // "Could not find child: <child> for node: <node path>"
        ExcChildNotFound(const JsonTree& node, const std::string& child);
    };
    class ExcNonConvertible : public Exception {
    public:
        // "Unable to convert value for node: <node path>"
        explicit ExcNonConvertible(const JsonTree& node);
    };
    class ExcJsonParserError : public Exception {
    public:
        // "Unable to parse JSON\n: <parser's reason>"
        explicit ExcJsonParserError(const std::string& reason);
    };

    // An empty tree: no children, so every lookup fails as a missing child.
    JsonTree() = default;
    // Parses the whole document; trailing text after it is an error. A leading UTF-8
    // byte-order mark is skipped; string bytes are kept as they are, valid UTF-8 or not.
    // Comments and trailing commas are allowed; nesting deeper than 1000 levels is an error.
    // A parse error raised here carries the data source's name as its asset name.
    explicit JsonTree(const DataSourceRef& data);
    static JsonTree parse(const std::string& text);

    // Child by '.'-separated key path; keys match without regard to case. Within an array,
    // a path component that is a whole number selects by index.
    const JsonTree& getChild(const std::string& path) const;
    const JsonTree& operator[](const std::string& path) const { return getChild(path); }
    // Child by position, for arrays and objects alike (objects in document order).
    const JsonTree& getChild(std::size_t index) const;

    bool hasChildren() const { return !children_.empty(); }
    std::size_t getNumChildren() const { return children_.size(); }
    std::vector<JsonTree>::const_iterator begin() const { return children_.begin(); }
    std::vector<JsonTree>::const_iterator end() const { return children_.end(); }

    // The key as written in the document; an array element's key is its index.
    const std::string& getKey() const { return key_; }
    // Where this node lies in its document, e.g. "skyColours.2.b"; empty for the root.
    std::string getPath() const;

    // Converts the value's text form with boost::lexical_cast: a number as written in the
    // document, a string's characters, "true" or "false". Numbers must be finite and in range
    // for the type: the strings "nan", "inf", "infinity" and their kin in any case or sign,
    // which lexical_cast alone would take, are refused, as is a value that overflows the type.
    // Only a number written without fraction or exponent converts to int. Null, arrays and
    // objects convert to nothing. Raises ExcNonConvertible otherwise.
    template <typename T>
    T getValue() const;
    template <typename T>
    T getValueForKey(const std::string& path) const { return getChild(path).getValue<T>(); }

private:
    // Value: a number, boolean or string, kept as its text form.
    enum class Kind { Null, Value, Array, Object };
    friend class JsonTreeBuilder;

    const JsonTree* findChild(const std::string& component) const;
    bool hasText() const { return kind_ == Kind::Value; }

    Kind kind_ = Kind::Null;
    std::string key_;
    // The keys from the root down to this node, shared with its ancestors, so a deep document
    // costs memory in proportion to its size rather than to depth times key length.
    struct PathLink;
    std::shared_ptr<const PathLink> path_;
    std::string text_;  // the value's text form, for Kind::Value only
    std::vector<JsonTree> children_;
};

template <>
double JsonTree::getValue<double>() const;
template <>
float JsonTree::getValue<float>() const;
template <>
int JsonTree::getValue<int>() const;
template <>
std::string JsonTree::getValue<std::string>() const;

}  // namespace cinder
