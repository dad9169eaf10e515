// The export table as the three places that state it: the catalog
// (src/air/catalog.h), the module-definition file the Windows DLL is linked
// from (src/api/zyr_ah.def) and the public header (include/zyr_ah.h), in
// names, ordinals and argument counts.  The header's types are checked
// against the catalog's shapes when the catalog compiles; this reads the
// two files as a host's build would.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "air/catalog.h"

namespace {

std::string read(const std::string& path) {
    std::ifstream f(path);
    EXPECT_TRUE(f) << path;
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

int arity(const zyr_ah_export& e) { return e.shape == ZYR_D1 ? 1 : e.shape == ZYR_D2 ? 2 : 10; }

TEST(Exports, ModuleDefinitionFileIsTheCatalog) {
    const std::string def = read(ZYR_AH_SOURCE_DIR "/src/api/zyr_ah.def");
    EXPECT_NE(def.find("LIBRARY zyr_ah.dll\nEXPORTS\n"), std::string::npos);
    std::map<std::string, unsigned> listed;
    const std::regex line(R"(\n[ \t]+(\w+)[ \t]+@([0-9]+)[ \t]*(?=\n|$))");
    for (std::sregex_iterator m(def.begin(), def.end(), line), end; m != end; ++m)
        EXPECT_TRUE(listed.emplace((*m)[1], std::stoul((*m)[2])).second) << "listed twice: " << (*m)[1];
    EXPECT_EQ(listed.size(), std::size(zyr_ah_exports));
    for (const zyr_ah_export& e : zyr_ah_exports) {
        const auto it = listed.find(e.name);
        ASSERT_NE(it, listed.end()) << e.name << " missing from zyr_ah.def";
        EXPECT_EQ(it->second, e.ordinal) << e.name;
    }
}

TEST(Exports, HeaderDeclaresTheCatalog) {
    const std::string h = read(ZYR_AH_SOURCE_DIR "/include/zyr_ah.h");
    // ZYR_AH_API <type> ZYR_AH_CALL zyr_x(<arguments>); /* <ordinal>[: ...] */
    const std::regex decl(R"(ZYR_AH_API\s+\w+\s+ZYR_AH_CALL\s+(zyr_[a-z]+)\(([^)]*)\);\s*/\*\s*([0-9]+))");
    std::map<std::string, std::pair<unsigned, int>> declared;
    for (std::sregex_iterator m(h.begin(), h.end(), decl), end; m != end; ++m) {
        const std::string args = (*m)[2];
        int n = 1;
        for (char c : args) n += c == ',';
        if (args.find("ZYR_AH_STATE_OUT") != std::string::npos) n += 6;  // seven addresses in one macro
        EXPECT_TRUE(declared.emplace((*m)[1], std::make_pair(std::stoul((*m)[3]), n)).second) << (*m)[1];
    }
    EXPECT_EQ(declared.size(), std::size(zyr_ah_exports));
    for (const zyr_ah_export& e : zyr_ah_exports) {
        const auto it = declared.find(e.name);
        ASSERT_NE(it, declared.end()) << e.name << " not declared with its ordinal in zyr_ah.h";
        EXPECT_EQ(it->second.first, e.ordinal) << e.name;
        EXPECT_EQ(it->second.second, arity(e)) << e.name;
    }
}

}  // namespace
