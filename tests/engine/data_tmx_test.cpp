// Stage maps: object groups, the upward y, and property-over-attribute.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "gx/data.h"

namespace {

// 10 × 25 tiles of 32 × 32: the map is 800 pixels high.
std::string Map(const std::string& groups) {
    // The tileset carries its own group called Object1 with object 99. It is a decoy: a reader
    // that collected groups at any depth would mix it with the groups placed after the layer.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" orientation=\"orthogonal\" width=\"10\" height=\"25\" tilewidth=\"32\" "
           "tileheight=\"32\">\n"
           " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"32\" tileheight=\"32\">\n"
           "  <tile id=\"0\"><objectgroup name=\"Object1\"><object id=\"99\" x=\"1\" "
           "y=\"1\"/></objectgroup></tile>\n"
           " </tileset>\n"
           " <layer id=\"1\" name=\"Tiles\" width=\"10\" height=\"25\"><data "
           "encoding=\"csv\">0,0</data></layer>\n" +
           groups + "</map>\n";
}

// The expected y is map height minus y minus object height, so 800 - 100 - 20 = 680, and a missing
// height counts as 0. An object without coordinates sits at the top left of the file's system,
// which gives x 0 and y 800.
TEST(TmxMap, ObjectYCountsUpFromTheBottomEdge) {
    struct Case {
        const char* what;
        std::string object;
        const char* x;
        const char* y;
    };
    const std::vector<Case> cases = {
        {"with a height", "<object id=\"1\" x=\"40\" y=\"100\" width=\"64\" height=\"20\"/>", "40", "680"},
        {"without a height", "<object id=\"1\" x=\"40\" y=\"100\"/>", "40", "700"},
        {"a point object", "<object id=\"1\" x=\"0\" y=\"800\"><point/></object>", "0", "0"},
        {"fractional values are truncated", "<object id=\"1\" x=\"12.9\" y=\"100.25\" height=\"0.5\"/>", "12",
         "699"},
        {"above the top edge", "<object id=\"1\" x=\"-3.7\" y=\"-50\"/>", "-3", "850"},
        {"no coordinates", "<object id=\"1\" name=\"pass\"/>", "0", "800"},
    };
    for (const auto& c : cases) {
        auto map =
            gx::TmxMap::Parse(Map("<objectgroup id=\"2\" name=\"Object1\">" + c.object + "</objectgroup>"));
        ASSERT_TRUE(map) << c.what;
        const gx::TmxGroup* g = map->Group("Object1");
        ASSERT_TRUE(g) << c.what;
        // Asserted before the indexing below, which needs an object to be there.
        ASSERT_EQ(g->objects.size(), 1u) << c.what;  // the tileset's collision group is not a map object
        EXPECT_EQ(g->objects[0].at("x"), c.x) << c.what;
        EXPECT_EQ(g->objects[0].at("y"), c.y) << c.what;
    }
}

// Attributes and custom properties merge into one dictionary of texts, whatever type a property
// declares. The note has no value attribute, so its text comes from inside the element, line break
// included.
TEST(TmxMap, ObjectsAreOneDictionaryInFileOrderAndPropertiesWin) {
    auto map =
        gx::TmxMap::Parse(Map(R"(<objectgroup id="2" name="Other"><object id="7" name="x"/></objectgroup>
 <objectgroup id="3" name="Object1">
  <properties><property name="groupProp" value="no"/></properties>
  <object id="5" name="enemy_3" type="wave" x="10" y="20" width="30" height="40">
   <properties>
    <property name="name" value="enemy_4"/>
    <property name="path" value="12,34"/>
    <property name="count" type="int" value="5"/>
    <property name="note">first line
second line</property>
   </properties>
  </object>
  <object id="2" name="warning" x="0" y="0"/>
  <object id="9" name="pass" x="0" y="10"><properties><property name="y" value="77"/></properties></object>
 </objectgroup>
)"));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Width(), 10);
    EXPECT_EQ(map->Height(), 25);
    EXPECT_EQ(map->Tile(), (gx::Extent{32, 32}));
    const gx::TmxGroup* g = map->Group("Object1");
    ASSERT_TRUE(g);
    ASSERT_EQ(g->objects.size(), 3u);
    const gx::PropMap& a = g->objects[0];
    EXPECT_EQ(a.at("id"), "5");
    EXPECT_EQ(a.at("name"), "enemy_4");  // the custom property wins over the attribute
    EXPECT_EQ(a.at("type"), "wave");
    EXPECT_EQ(a.at("width"), "30");
    EXPECT_EQ(a.at("height"), "40");
    // 800 - 20 - 40 = 740.
    EXPECT_EQ(a.at("y"), "740");
    EXPECT_EQ(a.at("path"), "12,34");
    EXPECT_EQ(a.at("count"), "5");
    EXPECT_EQ(a.at("note"), "first line\nsecond line");
    EXPECT_EQ(a.count("groupProp"), 0u);  // the group's own properties belong to no object
    // The ids run 5, 2, 9, so this position shows that objects are not sorted by id.
    EXPECT_EQ(g->objects[1].at("name"), "warning");
    // Without the property the converted value would be 790; the property is taken as written and
    // not converted.
    EXPECT_EQ(g->objects[2].at("y"), "77");  // even the converted y yields to a property
    ASSERT_TRUE(map->Group("Other"));
    EXPECT_EQ(map->Group("Other")->objects.size(), 1u);
}

// A map without groups is still a valid map, and only the group lookup gives null. Unusable text
// or an unreadable file gives no map at all.
TEST(TmxMap, MissingGroupsFilesAndBrokenMaps) {
    auto map = gx::TmxMap::Parse(Map(""));
    ASSERT_TRUE(map);
    EXPECT_EQ(map->Group("Object1"), nullptr);

    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> broken = {
        {"empty", ""},
        {"not XML", "map1101"},
        {"torn", Map("<objectgroup name=\"Object1\"><object x=\"1\"").substr(0, 300)},
        {"no map element", "<tileset name=\"t\"/>"},
    };
    for (const auto& c : broken) EXPECT_EQ(gx::TmxMap::Parse(c.bytes), nullptr) << c.what;

    EXPECT_EQ(gx::TmxMap::Load(::testing::TempDir() + "no_such_map.tmx"), nullptr);

    std::string path = ::testing::TempDir() + "tmx_load_test.tmx";
    {
        std::ofstream f(path, std::ios::binary);
        f << Map("<objectgroup name=\"Object1\"><object x=\"1\" y=\"2\"/></objectgroup>");
    }
    auto loaded = gx::TmxMap::Load(path);
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->Group("Object1"));
    // Loading from a file converts like parsing a string: 800 - 2 = 798.
    EXPECT_EQ(loaded->Group("Object1")->objects[0].at("y"), "798");
    std::remove(path.c_str());
}

}  // namespace
