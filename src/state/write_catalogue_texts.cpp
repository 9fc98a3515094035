// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the catalogue's visible texts (group titles, category names and details) as lupdate input,
// so they are translated from the core's own tables. Usage: vastrel-catalogue-texts OUTPUT
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "catalogue/catalogue.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: vastrel-catalogue-texts OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Generated from the catalogue at build time; read by lupdate, never compiled.\n";
    std::set<std::string> written;
    const auto write = [&](const std::string& text, const std::string& note) {
        if (text.empty() || !written.insert(text).second) return;
        out << "//: " << note << "\nQT_TRANSLATE_NOOP(\"Catalogue\", " << quoted(text) << ");\n";
    };
    for (const vastrel::CategoryGroup group : vastrel::allCategoryGroups)
        write(std::string(vastrel::rawValue(group)), "Title of a group of categories");
    // Only the lists' texts are read; a home that does not exist keeps the build from looking at one.
    // Each system's wording is translated, whichever this build shows.
    for (const vastrel::Platform words : {vastrel::Platform::macOS, vastrel::Platform::gnuLinux})
        for (const vastrel::CleanCategory& c :
             vastrel::allCategories("/nonexistent-home", vastrel::realTools(), words)) {
            write(c.name, "Name of the category " + c.id);
            write(c.detail, "What the category " + c.id + " (" + c.name + ") removes");
        }
    out << "// The window's texts that name the system's own facilities.\n";
    for (const vastrel::PlatformText& t : vastrel::windowTexts())
        for (const std::string_view text : {t.macOS, t.gnuLinux})
            if (written.insert(std::string(text)).second)
                out << "//: " << t.key << "\nQT_TRANSLATE_NOOP(\"PlatformTexts\", " << quoted(std::string(text))
                    << ");\n";
    out.close();
    if (!out) {
        std::cerr << "vastrel-catalogue-texts: could not write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
