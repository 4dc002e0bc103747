// The JSON tree: lookups by path and index, typed reads, parse failures and exact messages.
#include "kit/json_tree.h"
#include "support/heap.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using cinder::JsonTree;

namespace {

// The document has keys that differ only in case (dup, DUP), keys out of alphabetical order (zeta
// before alpha), and an array element spelling "R" where the first element spells "r".
const char* const kDocument = R"({
  "Width": 1000,
  "skyColours": [ { "r": 0.1, "g": 0.2, "b": 0.3 }, { "R": 1, "g": 0.5, "b": 0 } ],
  "nested": { "Inner": { "deep": "x" } },
  "dup": 1,
  "DUP": 2,
  "zeta": 1,
  "alpha": 2
})";

// The message of the exception that f raises, which must be of type Exc.
template <typename Exc, typename F>
std::string messageOf(F f) {
    // Any exception that is not an Exc escapes and fails the test. If nothing is thrown, a failure
    // is recorded and the empty string is returned, so the caller's comparison also fails.
    try {
        f();
    } catch (const Exc& e) {
        return e.what();
    }
    ADD_FAILURE() << "nothing raised";
    return {};
}

class JsonTreeLookup : public ::testing::Test {
protected:
    // Each test gets its own freshly parsed tree from kDocument.
    JsonTree root = JsonTree::parse(kDocument);
};

TEST_F(JsonTreeLookup, KeysMatchWithoutRegardToCase) {
    // getChild and operator[] both accept dotted paths. Each step matches keys without regard to
    // case, so "width" finds "Width".
    EXPECT_EQ(root.getChild("width").getValue<int>(), 1000);
    EXPECT_EQ(root["WIDTH"].getValue<int>(), 1000);
    // The numeric component "1" selects the second array element, and "r" matches its key "R".
    EXPECT_EQ(root.getValueForKey<float>("skyColours.1.r"), 1.0f);
    EXPECT_EQ(root.getValueForKey<std::string>("NESTED.inner.Deep"), "x");
}

TEST_F(JsonTreeLookup, FirstMatchInDocumentOrderWins) {
    // Both spellings find the first key, "dup" with value 1, because the search stops at the first
    // case-blind match in document order.
    EXPECT_EQ(root.getValueForKey<int>("dup"), 1);
    EXPECT_EQ(root.getValueForKey<int>("DUP"), 1);
}

TEST_F(JsonTreeLookup, KeysAndPathsKeepTheDocumentsSpelling) {
    // A node keeps its key and path as the document spells them, not as the lookup spelled them;
    // the root's path is empty.
    const JsonTree& deep = root.getChild("nested.inner.DEEP");
    EXPECT_EQ(deep.getKey(), "deep");
    EXPECT_EQ(deep.getPath(), "nested.Inner.deep");
    EXPECT_EQ(root.getPath(), "");
    const JsonTree& element = root.getChild("skyColours.1");
    // An array element's key is its index written in decimal.
    EXPECT_EQ(element.getKey(), "1");
    EXPECT_EQ(element.getPath(), "skyColours.1");
    EXPECT_EQ(element.getChild("r").getPath(), "skyColours.1.R");
}

TEST_F(JsonTreeLookup, ChildrenComeInDocumentOrder) {
    std::vector<std::string> keys;
    for (const JsonTree& child : root) keys.push_back(child.getKey());
    EXPECT_EQ(keys, (std::vector<std::string>{"Width", "skyColours", "nested", "dup", "DUP", "zeta", "alpha"}));
    // Indices count from zero in document order: Width 0, skyColours 1, nested 2, dup 3, DUP 4,
    // zeta 5.
    EXPECT_EQ(root.getChild(5).getKey(), "zeta");
    EXPECT_EQ(root.getNumChildren(), 7u);
    EXPECT_TRUE(root.hasChildren());
    EXPECT_FALSE(root["width"].hasChildren());
}

TEST_F(JsonTreeLookup, ArrayElementsByIndexOrNumericComponent) {
    const JsonTree& colours = root["skyColours"];
    ASSERT_EQ(colours.getNumChildren(), 2u);
    // An element can be reached by integer index, or by its index as text through a path or
    // operator[].
    EXPECT_EQ(colours.getChild(1).getValueForKey<double>("g"), 0.5);
    EXPECT_EQ(root.getValueForKey<double>("skyColours.0.b"), 0.3);
    EXPECT_EQ(colours["1"].getPath(), "skyColours.1");
}

TEST_F(JsonTreeLookup, MissingChildrenNameThePathAskedForAndTheNode) {
    const JsonTree& colours = root["skyColours"];
    const JsonTree& element = colours.getChild(1);
    const JsonTree& inner = root["nested.inner"];
    const JsonTree empty;
    struct Case {
        std::string expected;
        std::function<void()> lookup;
    };
    // The message repeats the path exactly as asked and names the node searched, not the deepest
    // node reached. From the root that name is empty, so the message ends in "for node: ".
    // Negative, past-the-end and overflowing indices are all reported as not found.
    const std::vector<Case> cases = {
        {"Could not find child: height for node: ", [&] { root.getChild("height"); }},
        {"Could not find child: skyColours.2.b for node: ", [&] { root.getChild("skyColours.2.b"); }},
        {"Could not find child: a for node: skyColours.1", [&] { element.getChild("a"); }},
        {"Could not find child: 2 for node: skyColours", [&] { colours.getChild("2"); }},
        {"Could not find child: -1 for node: skyColours", [&] { colours.getChild("-1"); }},
        {"Could not find child: r for node: skyColours", [&] { colours.getChild("r"); }},
        {"Could not find child: 7 for node: skyColours", [&] { colours.getChild(7); }},
        {"Could not find child: 99999999999999999999 for node: skyColours",
         [&] { colours.getChild("99999999999999999999"); }},
        // Numbers select by position only within arrays.
        {"Could not find child: 0 for node: nested.Inner", [&] { inner.getChild("0"); }},
        {"Could not find child: deep.x for node: nested.Inner", [&] { inner.getChild("deep.x"); }},
        {"Could not find child: nested..deep for node: ", [&] { root.getChild("nested..deep"); }},
        {"Could not find child:  for node: ", [&] { root.getChild(""); }},
        {"Could not find child: width for node: ", [&] { empty.getChild("width"); }},
    };
    for (const Case& c : cases) {
        // An empty string from messageOf (nothing thrown) never equals an expected message.
        EXPECT_EQ(messageOf<JsonTree::ExcChildNotFound>(c.lookup), c.expected);
    }
}

TEST(JsonTreeParse, ExactlyRepeatedKeyKeepsItsLastValue) {
    // Only an exactly repeated key collapses, to one child holding the later value; keys differing
    // only in case stay separate children.
    const JsonTree root = JsonTree::parse(R"({"a": 1, "a": 2})");
    EXPECT_EQ(root.getNumChildren(), 1u);
    EXPECT_EQ(root.getValueForKey<int>("a"), 2);
}

// One value read as each type: nullopt where the read must fail as not convertible.
struct TypedRead {
    // The value's JSON text, spliced into an object under the key "v".
    const char* json;
    std::optional<double> asDouble;
    std::optional<float> asFloat;
    std::optional<int> asInt;
    std::optional<std::string> asString;
};

template <typename T>
void expectRead(const JsonTree& node, const std::optional<T>& expected) {
    // A present expectation must read back equal; an absent one must throw ExcNonConvertible
    // naming the node's path, "v".
    if (expected) {
        EXPECT_EQ(node.getValue<T>(), *expected);
    } else {
        EXPECT_EQ(messageOf<JsonTree::ExcNonConvertible>([&] { node.getValue<T>(); }),
                  "Unable to convert value for node: v");
    }
}

TEST(JsonTreeValue, TypedReadsConvertTheTextOrFail) {
    const auto none = std::nullopt;
    // An int read accepts only integer text in range, so "12.0", "12.5" and "2147483648" fail. A
    // float read of 2147483647 rounds to 2147483648. 1e39 exceeds the float range, and strings
    // convert only when the whole text is a number.
    const TypedRead cases[] = {
        {"12", 12.0, 12.0f, 12, "12"},
        {"-7", -7.0, -7.0f, -7, "-7"},
        {"12.5", 12.5, 12.5f, none, "12.5"},
        {"1.50e2", 150.0, 150.0f, none, "1.50e2"},
        {"12.0", 12.0, 12.0f, none, "12.0"},
        {"0.1", 0.1, 0.1f, none, "0.1"},
        {"2147483647", 2147483647.0, 2147483648.0f, INT_MAX, "2147483647"},
        {"2147483648", 2147483648.0, 2147483648.0f, none, "2147483648"},
        {"-2147483648", -2147483648.0, -2147483648.0f, INT_MIN, "-2147483648"},
        {"1e39", 1e39, none, none, "1e39"},
        // Numbers written as strings convert like numbers.
        {R"("12")", 12.0, 12.0f, 12, "12"},
        {R"("-0.25")", -0.25, -0.25f, none, "-0.25"},
        {R"(" 12")", none, none, none, " 12"},
        {R"("12px")", none, none, none, "12px"},
        {R"("")", none, none, none, ""},
        {R"("nan")", none, none, none, "nan"},
        {R"("inf")", none, none, none, "inf"},
        {R"("-Infinity")", none, none, none, "-Infinity"},
        {R"("1e400")", none, none, none, "1e400"},
        {R"("\u00e9")", none, none, none, "\xC3\xA9"},
        {"true", none, none, none, "true"},
        {"false", none, none, none, "false"},
        {"null", none, none, none, none},
        {"[1]", none, none, none, none},
        {R"({"a": 1})", none, none, none, none},
    };
    for (const TypedRead& c : cases) {
        SCOPED_TRACE(c.json);
        // Every value is wrapped as {"v": ...}, so each node's path is "v".
        const JsonTree root = JsonTree::parse(std::string(R"({"v": )") + c.json + "}");
        const JsonTree& node = root["v"];
        expectRead(node, c.asDouble);
        expectRead(node, c.asFloat);
        expectRead(node, c.asInt);
        expectRead(node, c.asString);
    }
}

TEST(JsonTreeValue, ArrayElementThatDoesNotConvertNamesItsPath) {
    const JsonTree root = JsonTree::parse(R"({"skyColours": [{}, {}, {"b": "blue"}]})");
    // A failed conversion names the full path, including the array index.
    EXPECT_EQ(messageOf<JsonTree::ExcNonConvertible>([&] { root.getValueForKey<float>("skyColours.2.b"); }),
              "Unable to convert value for node: skyColours.2.b");
    // The root is an object, so no numeric read applies, and its path is empty.
    EXPECT_EQ(messageOf<JsonTree::ExcNonConvertible>([&] { root.getValue<double>(); }),
              "Unable to convert value for node: ");
}

TEST(JsonTreeParse, MalformedDocumentsFail) {
    const std::string cases[] = {
        "",
        "   \n",
        "not json",
        R"({"a": 1} x)",
        R"({"a": 1}})",
        R"({"a": 1} {"b": 2})",
        R"({"a": })",
        R"({"a": 1)",
        R"({'a': 1})",
        R"({"a": NaN})",
        // Out of range for a double: jsoncpp refuses the number itself.
        R"({"a": 1e400})",
        // A byte-order mark anywhere but at the start, or a lone one.
        "{}\xEF\xBB\xBF",
        "\xEF\xBB\xBF",
        "\xEF\xBB\xBF\xEF\xBB\xBF{}",
        // Bytes that are not UTF-8 outside a string.
        "{\"a\": 1\xFF}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::string message = messageOf<JsonTree::ExcJsonParserError>([&] { JsonTree::parse(text); });
        // rfind at position 0 checks that the message starts with the prefix. The next check
        // requires some detail after it.
        EXPECT_EQ(message.rfind("Unable to parse JSON\n: ", 0), 0u) << message;
        EXPECT_GT(message.size(), std::string("Unable to parse JSON\n: ").size());
    }
}

TEST(JsonTreeParse, TrailingTextMessage) {
    // Counting from 1, the x stands in column 10: the braces, key, colon, value and two spaces
    // take columns 1 to 9.
    EXPECT_EQ(messageOf<JsonTree::ExcJsonParserError>([] { JsonTree::parse(R"({"a": 1} x)"); }),
              "Unable to parse JSON\n: * Line 1, Column 10\n  Extra non-whitespace after JSON value.");
}

TEST(JsonTreeParse, DeepNestingFailsWithoutExhaustingTheStack) {
    // Each document is 100000 levels deep: balanced arrays, unclosed arrays, and nested objects.
    // Each must end in a parse error rather than a crash from recursion.
    const std::size_t depth = 100000;
    const std::string cases[] = {
        std::string(depth, '[') + std::string(depth, ']'),
        std::string(depth, '['),
        [&] {
            std::string s;
            for (std::size_t i = 0; i < depth; ++i) s += R"({"a":)";
            return s + "1" + std::string(depth, '}');
        }(),
    };
    for (const std::string& text : cases) {
        EXPECT_THROW(JsonTree::parse(text), JsonTree::ExcJsonParserError);
    }
}

TEST(JsonTreeParse, ModerateNestingParses) {
    const std::size_t depth = 500;
    // At 500 levels, the document must still parse in full.
    const JsonTree root = JsonTree::parse(std::string(depth, '[') + "7" + std::string(depth, ']'));
    const JsonTree* node = &root;
    // Each step takes the only child, so after 500 steps the node is the innermost value, 7.
    for (std::size_t i = 0; i < depth; ++i) node = &node->getChild(std::size_t{0});
    EXPECT_EQ(node->getValue<int>(), 7);
}

// Each node's place in the document is shared with its parent's: a megabyte of deeply nested
// long keys must not cost depth × key length (here about 500 MB) to hold.
TEST(JsonTreeParse, DeepLongKeysCostMemoryInProportionToTheDocument) {
    const std::string key(1000, 'k');
    std::string text;
    const int depth = 990;
    // Each level adds 1004 bytes, about 1 MB in all. If every node held its own full path, the
    // paths would total about 1001 × 990 × 991 / 2 bytes, nearly 500 MB, against the 50 MB
    // allowed.
    for (int i = 0; i < depth; ++i) text += "{\"" + key + "\":";
    text += "7" + std::string(depth, '}');
    const std::size_t before = liveHeapBytes();
    const JsonTree root = JsonTree::parse(text);
    // The memory check runs only where the test support can measure the live heap; the path check
    // below runs everywhere.
    if (kHeapMeasurable) {
        EXPECT_LT(liveHeapBytes() - before, 50u * 1024 * 1024);
    }
    const JsonTree* node = &root;
    for (int i = 0; i < depth; ++i) node = &node->getChild(std::size_t{0});
    // The innermost path joins 990 keys of 1000 characters with 989 dots: 990 × 1001 − 1 = 990989
    // characters.
    EXPECT_EQ(node->getPath().size(), depth * (key.size() + 1) - 1);
}

TEST(JsonTreeParse, AcceptedDocuments) {
    struct Case {
        std::string text;
        std::string expected;  // the string read of "a"
    };
    const Case cases[] = {
        // Some editors start a UTF-8 file with a byte-order mark; numbers after it keep their text.
        {"\xEF\xBB\xBF{\"a\": 12.5}", "12.5"},
        {"\xEF\xBB\xBF\n  {\"b\": [1, 2], \"a\": -3e2}", "-3e2"},
        // Bytes in strings are kept as they are, valid UTF-8 or not.
        {"{\"a\": \"\xFF\xFE\"}", "\xFF\xFE"},
        {"{\"a\": \"\xC3\xA9t\xC3\xA9\"}", "\xC3\xA9t\xC3\xA9"},
        // Comments and trailing commas, as jsoncpp allows them by default, and trailing white space.
        {"// comment\n{\"a\": 1 /* why */}\n\n", "1"},
        {"{\"b\": [1, 2,], \"a\": 3,}", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The string read returns the number's text as written, so -3e2 reads back as "-3e2", not
        // "-300".
        EXPECT_EQ(JsonTree::parse(c.text).getValueForKey<std::string>("a"), c.expected);
    }
}

TEST(JsonTreeParse, DataSourceNameGoesWithTheError) {
    const auto good = std::make_shared<cinder::DataSource>("world1.json", R"({"width": 1000})");
    // A tree can be built straight from a DataSource as well as from text.
    EXPECT_EQ(JsonTree(good).getValueForKey<int>("width"), 1000);

    const auto bad = std::make_shared<cinder::DataSource>("world1.json", "{");
    try {
        JsonTree tree(bad);
        FAIL() << "parsed a broken document";
    } catch (const cinder::Exception& e) {
        // The error is caught through the base cinder::Exception. It must still be a parser error,
        // and it must carry the data source's name as its asset name.
        EXPECT_NE(dynamic_cast<const JsonTree::ExcJsonParserError*>(&e), nullptr);
        EXPECT_EQ(e.assetName(), "world1.json");
    }
}

}  // namespace
