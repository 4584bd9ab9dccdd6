#pragma once
// Deeply nested JSON values for the tests of every reader entry: at the nesting limit, just above
// it, far above it, brackets inside strings (which do not count), objects and arrays mixed.
#include <cstddef>
#include <string>
#include <vector>

namespace qirova::testsupport {

struct DeepCase {
    std::string name;
    std::string value;  // compact JSON text (or, for the unclosed case, not JSON at all)
    bool tooDeep;       // deeper than the limit the table was made for
};

inline std::string NestedArrays(std::size_t levels) {
    return std::string(levels, '[') + std::string(levels, ']');
}

// {"k":[{"k":[ ... ]}]} with `levels` brackets in all.
inline std::string NestedMixed(std::size_t levels) {
    std::string open, close;
    open.reserve(levels * 5);
    close.reserve(levels);
    for (std::size_t i = 0; i < levels; ++i) {
        const bool object = i % 2 == 0;
        open += object ? "{\"k\":" : "[";
        close += object ? '}' : ']';
    }
    if (levels % 2 == 1) open += "0";  // the innermost object needs a value
    return open + std::string(close.rbegin(), close.rend());
}

// Values whose own nesting may be at most `depth` levels; `tooDeep` marks those that go past it.
inline std::vector<DeepCase> DeepValues(std::size_t depth) {
    constexpr std::size_t kFar = 100000;
    const std::string manyOpen(kFar, '[');
    return {
        {"arrays at the limit", NestedArrays(depth), false},
        {"arrays one above the limit", NestedArrays(depth + 1), true},
        {"100k nested arrays", NestedArrays(kFar), true},
        {"objects and arrays at the limit", NestedMixed(depth), false},
        {"objects and arrays one above the limit", NestedMixed(depth + 1), true},
        {"100k nested objects and arrays", NestedMixed(kFar), true},
        {"100k brackets inside a string", "\"" + manyOpen + std::string(kFar, '}') + "\"", false},
        {"escaped quotes around brackets inside a string", "\"\\\"" + manyOpen + "\\\\\\\"\"", false},
        // a scanner that ends the string at \" would take the closers as real and count too few
        {"nesting after a string holding escaped quotes and closers",
         "[\"\\\"" + std::string(64, ']') + "\"," + NestedArrays(depth) + "]", true},
        {"100k unclosed arrays", manyOpen, true},
    };
}

}  // namespace qirova::testsupport
