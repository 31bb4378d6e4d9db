// Build-time tool: turns a text file into a C++ source whose function returns
// it byte for byte.
//
//   embed_text OUTPUT.cpp INPUT NAMESPACE FUNCTION
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: embed_text OUTPUT.cpp INPUT NAMESPACE FUNCTION\n";
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "embed_text: cannot read " << argv[2] << "\n";
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ostringstream src;
    src << "// Generated from " << argv[2] << "; do not edit.\n#include <string_view>\n\nnamespace " << argv[3]
        << " {\n\nnamespace {\n\nconstexpr char kText[] =\n    \"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            src << '\\' << c;
        } else if (c == '\n') {
            src << "\\n\"\n    \"";
        } else if (c == '?') {
            src << "\\?";
        } else if (c >= 0x20 && c < 0x7f) {
            src << c;
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            src << buf;
        }
    }
    src << "\";\n\n}  // namespace\n\nstd::string_view " << argv[4] << "() { return {kText, sizeof kText - 1}; }\n\n}  // namespace "
        << argv[3] << "\n";
    std::string old;
    {
        std::ifstream previous(argv[1], std::ios::binary);
        old.assign(std::istreambuf_iterator<char>(previous), std::istreambuf_iterator<char>());
    }
    if (old == src.str()) return 0;
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << src.str();
    return out ? 0 : 1;
}
