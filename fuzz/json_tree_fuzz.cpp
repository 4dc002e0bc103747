// Fuzzes the JSON tree: any bytes are parsed, then every node is read as each type the game
// reads and looked up by odd paths. The kit's own exceptions are the only accepted failure;
// a crash, a sanitizer report, a leak or any other exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "kit/data_source.h"
#include "kit/json_tree.h"

using cinder::JsonTree;

namespace {

const char* const kAssetName = "fuzzed.json";
// Nodes, in document order, at which the odd lookups are tried.
constexpr int kNodesLookedUp = 8;

// Paths that are no key of a real file: empty components, signs, spaces, huge and padded
// indices, and a path from one of the shipped files.
const char* const kOddPaths[] = {
    "", ".", "..", "0", "00", "-1", "+1", " 0", "0 ", "1e2", "0x1", "4294967296", "999999999",
    "9999999999", "a..b", ".a", "a.", "skyColours.2.b", "mesh.0.1",
};

void fail(const char* reason) {
    std::fprintf(stderr, "broken promise: %s\n", reason);
    std::abort();
}

template <typename T>
void tryRead(const JsonTree& node) {
    try {
        node.getValue<T>();
    } catch (const cinder::Exception&) {
    }
}

void tryLookup(const JsonTree& node, const std::string& path) {
    try {
        const JsonTree& child = node.getChild(path);
        tryRead<double>(child);
        tryRead<int>(child);
    } catch (const cinder::Exception&) {
    }
}

void tryIndex(const JsonTree& node, std::size_t index) {
    try {
        node.getChild(index);
    } catch (const cinder::Exception&) {
    }
}

std::string upperCase(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

// Lookups derived from the node's own children: by key as written, in another case, and with
// a component added before or after. Only the first few children: most lookups fail and raise,
// and raising is what makes an input slow to try.
void lookUpChildren(const JsonTree& node) {
    constexpr std::size_t kChildrenLookedUp = 8;
    std::size_t looked = 0;
    for (const JsonTree& child : node) {
        if (looked++ == kChildrenLookedUp) break;
        const std::string& key = child.getKey();
        tryLookup(node, key);
        tryLookup(node, upperCase(key));
        tryLookup(node, key + ".0");
        tryLookup(node, key + ".");
        tryLookup(node, "." + key);
    }
}

// Every node is read as each type; the lookups are made at the first few nodes in document
// order only, so that a large tree stays cheap enough for the fuzzer to try many inputs.
void readAll(const JsonTree& node, int& lookupsLeft) {
    tryRead<double>(node);
    tryRead<float>(node);
    tryRead<int>(node);
    tryRead<std::string>(node);
    if (lookupsLeft > 0) {
        --lookupsLeft;
        for (const char* path : kOddPaths) tryLookup(node, path);
        tryIndex(node, node.getNumChildren());
        tryIndex(node, static_cast<std::size_t>(-1));
        lookUpChildren(node);
    }
    for (const JsonTree& child : node) readAll(child, lookupsLeft);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto source =
        std::make_shared<cinder::DataSource>(kAssetName, std::string(reinterpret_cast<const char*>(data), size));
    try {
        const JsonTree parsed(source);
        // The game keeps copies of its trees, so copying and destroying them is exercised too.
        const JsonTree copy = parsed;
        int lookupsLeft = kNodesLookedUp;
        readAll(copy, lookupsLeft);
    } catch (const cinder::Exception& e) {
        if (e.assetName() != kAssetName) fail("a parse error names the file it came from");
    }
    return 0;
}
