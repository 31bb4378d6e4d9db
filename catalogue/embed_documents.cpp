// Build-time tool: turns the document tree into a C++ source that holds every
// file byte for byte, sorted by path, for tables::embeddedDocuments().
//
//   embed_documents OUTPUT.cpp ROOT LISTFILE
//
// LISTFILE names one file per line, relative to ROOT, with '/' separators.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

// A C++ string literal for any bytes; a new source line after each LF.
void writeLiteral(std::ostream& out, const std::string& bytes) {
    out << '"';
    for (unsigned char c : bytes) {
        switch (c) {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\n':
                out << "\\n\"\n    \"";
                break;
            case '?':
                out << "\\?";
                break;
            default:
                if (c >= 0x20 && c < 0x7f) {
                    out << c;
                } else {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\%03o", c);
                    out << buf;
                }
        }
    }
    out << '"';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: embed_documents OUTPUT.cpp ROOT LISTFILE\n";
        return 2;
    }
    const std::string output = argv[1], root = argv[2];
    std::ifstream list(argv[3]);
    std::vector<std::string> paths;
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) paths.push_back(line);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());

    std::ostringstream src;
    src << "// Generated from the document tree; do not edit.\n"
           "#include \"catalogue/tables.h\"\n\nnamespace {\n\n";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        std::string bytes;
        if (!readFile(root + "/" + paths[i], bytes)) {
            std::cerr << "embed_documents: cannot read " << paths[i] << "\n";
            return 1;
        }
        src << "constexpr char kDoc" << i << "[] =\n    ";
        writeLiteral(src, bytes);
        src << ";\n\n";
    }
    src << "constexpr quorvantis::tables::EmbeddedDocument kDocuments[] = {\n";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        src << "    {";
        writeLiteral(src, paths[i]);
        src << ", {kDoc" << i << ", sizeof kDoc" << i << " - 1}},\n";
    }
    if (paths.empty()) src << "    {{}, {}},\n";
    src << "};\n\n}  // namespace\n\nnamespace quorvantis::tables {\n\n"
           "std::span<const EmbeddedDocument> embeddedDocuments() {\n"
        << "    return {kDocuments, " << paths.size() << "};\n"
        << "}\n\n}  // namespace quorvantis::tables\n";

    // Leave the output untouched when nothing changed, so nothing rebuilds.
    std::string old;
    if (readFile(output, old) && old == src.str()) return 0;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << src.str();
    return out ? 0 : 1;
}
