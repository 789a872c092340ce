// Assets and resources: search-path order with the root last, beside-file lookup, the virtual overlay,
// byte-exact reads, PNG header sizes, dropping images by bare name, cells that outlive their sheet,
// caption metrics, digit strips, particle files, and content read from a second source (the app
// package on Android) instead of files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "../../engine/src/core/cellbook_internal.h"
#include "core_fixture.h"
#include "gx/draw.h"
#include "support/assets_scope.h"

namespace {

using coretest::CoreTest;
using coretest::Frames;

// The first bytes of a PNG of the given size (signature and IHDR; enough for a headless size).
std::string PngHeader(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The explicit length keeps the leading NULs, at which a plain C string would end. The chunk
    // length 0x0d is 13: two four-byte sizes plus the five bytes appended last.
    s += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores its numbers with the most significant byte first, so a width of 256 goes out as
    // 00 00 01 00.
    for (uint32_t v : {w, h})
        for (int sh = 24; sh >= 0; sh -= 8) s.push_back(static_cast<char>((v >> sh) & 0xff));
    // No image data and no checksum follow: the whole string is 29 bytes, so it suits code that
    // reads just the size and not code that decodes pixels.
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

class AssetsTest : public CoreTest {
  protected:
    AssetsScope assetsScope_;  // the root and search paths come back when the test ends
    void SetUp() override {
        CoreTest::SetUp();
        gx::ImageStore::Purge();  // images another test left behind would count here
        gx::CellBook::Purge();
        char tmpl[] = "/tmp/gx_assets_XXXXXX";
        root = mkdtemp(tmpl);
        gx::Assets::SetRoot(root);
        gx::Assets::SetSearchPaths({"Bullet", "Common", "Scene"});
    }
    void TearDown() override {
        gx::FlipbookStore::Purge();  // the animations keep cells of their own
        gx::ImageStore::Purge();
        gx::CellBook::Purge();
        gx::Assets::SetSource(nullptr);
        gx::Assets::SetSearchPaths({});
        gx::Assets::SetRoot("");
        std::string cmd = "rm -rf '" + root + "'";
        if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << root;
        CoreTest::TearDown();
    }
    void Write(const std::string& rel, const std::string& bytes) {
        std::string full = root + "/" + rel;
        for (size_t i = root.size() + 1; i < full.size(); ++i)
            if (full[i] == '/') ::mkdir(full.substr(0, i).c_str(), 0755);
        std::ofstream(full, std::ios::binary) << bytes;
    }
    std::string root;
};

// Content served from memory, as the app package serves it on a device; counts what was asked.
class MapSource : public gx::AssetSource {
  public:
    explicit MapSource(std::map<std::string, std::string> files) : files_(std::move(files)) {}
    bool Exists(const std::string& rel) override {
        ++*asked;
        return files_.count(rel) != 0;
    }
    std::optional<std::string> Read(const std::string& rel, size_t maxBytes) override {
        ++*asked;
        auto it = files_.find(rel);
        if (it == files_.end() || it->second.size() > maxBytes) return std::nullopt;
        return it->second;
    }
    std::shared_ptr<int> asked = std::make_shared<int>(0);

  private:
    std::map<std::string, std::string> files_;
};

TEST_F(AssetsTest, ContentFromASecondSourceInsteadOfFiles) {
    Write("Bullet/b.json", "on disk");  // a stale unpacked file is never read while a source serves
    auto src = std::make_unique<MapSource>(
        std::map<std::string, std::string>{{"Bullet/b.json", std::string("from\0package", 12)},
                                           {"top.txt", "root"},
                                           {"Scene/p.png", PngHeader(6, 9)}});
    std::shared_ptr<int> asked = src->asked;
    gx::Assets::SetSource(std::move(src));
    gx::Assets::SetRoot("/android_asset");

    EXPECT_EQ(gx::Assets::Resolve("b.json"), "/android_asset/Bullet/b.json");
    EXPECT_EQ(gx::Assets::Read("b.json").value_or("?"), std::string("from\0package", 12));
    EXPECT_EQ(gx::Assets::Read("/android_asset/top.txt").value_or("?"), "root");
    EXPECT_EQ(gx::Assets::Resolve("nothing.json"), "");
    EXPECT_FALSE(gx::Assets::Read("../etc/passwd").has_value());
    EXPECT_FALSE(gx::Assets::Read("/etc/passwd").has_value());  // outside the root
    gx::Ptr<gx::Image> img(gx::ImageStore::Load("p.png"));
    ASSERT_TRUE(img);
    EXPECT_EQ(img->PixelSize().w, 6);
    EXPECT_EQ(img->PixelSize().h, 9);
    const int before = *asked;
    EXPECT_EQ(gx::Assets::Resolve("b.json"), "/android_asset/Bullet/b.json");
    EXPECT_EQ(*asked, before) << "resolved names are cached";

    img = nullptr;
    gx::ImageStore::Purge();
    gx::Assets::SetSource(nullptr);
    gx::Assets::SetRoot(root);
    EXPECT_EQ(gx::Assets::Read("b.json").value_or("?"), "on disk");
}

// The same names are written in several folders with different contents, so that the path or text
// that comes back tells which copy won.
TEST_F(AssetsTest, SearchPathOrderRootLastAndBeside) {
    Write("Common/a.txt", "common");
    Write("Scene/a.txt", "scene");
    Write("a.txt", "root");
    Write("b.txt", "root b");
    Write("Config/table.csv", "t");
    Write("Prop/Prop.xml", "pack");
    Write("Prop/Prop.plist", "sheet beside the pack");
    Write("Common/Prop.plist", "sheet on the search path");
    struct Case {
        const char* name;
        std::string in, expected;  // relative to the root; "" = not found
    };
    const Case cases[] = {
        {"first search path that has it wins", "a.txt", "Common/a.txt"},
        {"the root is searched last", "b.txt", "b.txt"},
        {"a name with a folder is found at the root", "Config/table.csv", "Config/table.csv"},
        {"missing", "nothing.png", ""},
        {"empty name", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gx::Assets::Resolve(c.in), c.expected.empty() ? "" : root + "/" + c.expected);
    }
    std::string pack = gx::Assets::Resolve("Prop/Prop.xml");
    // Prop.plist exists both next to the pack and in Common, which is on the search path. The copy
    // in the pack's own folder has to win.
    EXPECT_EQ(gx::Assets::ResolveBeside("Prop.plist", pack), root + "/Prop/Prop.plist");
    EXPECT_EQ(gx::Assets::ResolveBeside("a.txt", pack), root + "/Common/a.txt") << "falls back to the search";
    EXPECT_EQ(*gx::Assets::Read("a.txt"), "common");

    // Changing the paths forgets cached answers; a virtual file overlays the disk.
    gx::Assets::SetSearchPaths({"Scene", "Common"});
    // The same name gave "common" a moment ago. An answer cached under the old order would still
    // give that.
    EXPECT_EQ(*gx::Assets::Read("a.txt"), "scene");
    // Bullet is not among the search paths at this point, so the virtual file takes effect with
    // the next SetSearchPaths, which puts its folder first.
    gx::Assets::PutVirtual("Bullet/a.txt", "virtual");
    gx::Assets::SetSearchPaths({"Bullet", "Scene"});
    EXPECT_EQ(*gx::Assets::Read("a.txt"), "virtual");
    EXPECT_TRUE(gx::Assets::Exists("a.txt"));
    EXPECT_FALSE(gx::Assets::Read("nothing.txt").has_value());
}

// A root given relative to the working folder (as on a command line): a resolved name reads back,
// and a sprite sheet finds its picture.
TEST_F(AssetsTest, ARelativeRootResolvesOnce) {
    Write("Common/a.txt", "common");
    Write("Bullet/b.plist", "sheet");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    const std::string parent = root.substr(0, root.find_last_of('/'));
    ASSERT_EQ(chdir(parent.c_str()), 0);
    gx::Assets::SetRoot(root.substr(parent.size() + 1));
    const std::string full = gx::Assets::Resolve("a.txt");
    const std::optional<std::string> back = gx::Assets::Read(full);
    const std::optional<std::string> sheet = gx::Assets::Read(gx::Assets::Resolve("b.plist"));
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(full, root + "/Common/a.txt");
    EXPECT_EQ(back.value_or("(not read)"), "common");
    EXPECT_EQ(sheet.value_or("(not read)"), "sheet");
}

TEST_F(AssetsTest, ReadsAreByteExact) {
    // GBK text, a NUL in the middle, CR LF and a high byte at the end: all survive.
    const std::string bytes("\xd5\xc5\xc8\xfd,1\r\n\0tail\xff", 14);
    // The count of 14 covers four GBK bytes, four of ",1" and CR LF, the NUL, four of "tail" and
    // the last high byte. Without it the string would end at the NUL.
    Write("Config/names.csv", bytes);
    auto got = gx::Assets::Read("Config/names.csv");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, bytes);
    EXPECT_EQ(got->c_str()[got->size()], '\0') << "the data is NUL-terminated for readers that stop at NUL";
    // A file name in GBK bytes is just bytes too.
    const std::string gbkName = "Config/\xc3\xfb\xd7\xd6.txt";
    Write(gbkName, "x");
    EXPECT_EQ(*gx::Assets::Read(gbkName), "x");
    Write("Config/empty.csv", "");
    // An empty file is a found file: Read returns an optional holding an empty string, unlike the
    // missing file of the test above, which has no value.
    EXPECT_EQ(*gx::Assets::Read("Config/empty.csv"), "");
}

TEST_F(AssetsTest, WritableDirFollowsXdgOrTheOverride) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the setenv calls below may invalidate the pointer that getenv returned. The
    // pointer itself is used later just to tell whether the variable was set.
    std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", (root + "/xdg").c_str(), 1);
    EXPECT_EQ(gx::Assets::WritableDir(), root + "/xdg/skybolt");
    struct stat st {};
    EXPECT_EQ(::stat((root + "/xdg/skybolt").c_str(), &st), 0) << "the folder is made";
    ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    // The XDG rules say that a relative path must be ignored, so the default below the home folder
    // applies. Only the tail is compared, as the home folder differs between machines.
    EXPECT_NE(gx::Assets::WritableDir().find("/.local/share/skybolt"), std::string::npos);
    // The override is set while the variable still holds a value, so this also checks which of the
    // two wins.
    gx::Assets::SetWritableDir(root + "/saves");
    EXPECT_EQ(gx::Assets::WritableDir(), root + "/saves");
    gx::Assets::SetWritableDir("");
    // A variable that was unset is removed again and not set to an empty string, so later tests in
    // this process see the environment as it was.
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

TEST_F(AssetsTest, ImageSizesFromPngHeaders) {
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
        gx::Extent size;
    };
    // The cut-short case keeps 20 bytes: 16 up to the end of the chunk type and four of width, so
    // the height is missing.
    const Case cases[] = {
        {"plain", PngHeader(256, 128), true, {256, 128}},
        {"big", PngHeader(4096, 2), true, {4096, 2}},
        {"not a PNG", "GIF89a........................", false, {}},
        {"cut short", PngHeader(10, 10).substr(0, 20), false, {}},
        {"zero width", PngHeader(0, 10), false, {}},
        {"chunk other than IHDR first",
         [] {
             std::string s = PngHeader(5, 5);
             // Byte 12 is the first letter of the chunk type, after eight bytes of signature and
             // four of length.
             s[12] = 'X';
             return s;
         }(),
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gx::Extent e;
        EXPECT_EQ(gx::ImageStore::PngSize(c.bytes, e), c.ok);
        // The size is compared just for accepted input; what a refused call leaves in it is not
        // part of the check.
        if (c.ok) {
            EXPECT_EQ(e, c.size);
        }
    }
}

TEST_F(AssetsTest, DroppingAnImageByBareNameKeepsLiveUsers) {
    Write("Scene/layer_logo0.png", PngHeader(64, 32));
    gx::Picture* pic = gx::Picture::FromImage("Scene/layer_logo0.png");
    ASSERT_NE(pic, nullptr);
    stage->Attach(pic);
    EXPECT_EQ(pic->Size(), (gx::Extent{64, 32}));
    EXPECT_EQ(gx::ImageStore::Count(), 1u);
    gx::ImageStore::Drop("layer_logo0.png");  // resolved through the search paths
    EXPECT_EQ(gx::ImageStore::Find("Scene/layer_logo0.png"), nullptr);
    EXPECT_EQ(gx::ImageStore::Count(), 0u);
    ASSERT_NE(pic->CurrentCell(), nullptr);
    EXPECT_EQ(pic->CurrentCell()->image->PixelSize().w, 64) << "the picture keeps its image";
    EXPECT_EQ(gx::ImageStore::Load("missing.png"), nullptr);
    // Unlike the missing file above, this one is found by the search and has to be refused for its
    // content.
    Write("Common/fake.png", "not an image at all, just text");
    EXPECT_EQ(gx::ImageStore::Load("fake.png"), nullptr);
}

TEST_F(AssetsTest, CellsOutliveTheirSheet) {
    Write("Common/Bullet_Node_1.png", PngHeader(128, 128));
    gx::Image* img = gx::ImageStore::Load("Bullet_Node_1.png");
    ASSERT_NE(img, nullptr);
    gx::Cell a;
    a.image = img;
    a.rect = {0, 0, 16, 32};
    a.source = {16, 32};
    a.name = "Bullet_01.png";
    gx::Cell b = a;
    b.name = "Bullet_02.png";
    const std::string key = gx::cellbook::SheetKey("Bullet_Node_1.plist");
    gx::cellbook::RegisterSheet(key, {a, b});
    EXPECT_TRUE(gx::CellBook::HasSheet("Bullet_Node_1.plist"));
    gx::Picture* pic = gx::Picture::FromCell("Bullet_01.png");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->Size(), (gx::Extent{16, 32}));
    EXPECT_EQ(pic->CurrentCell(), gx::CellBook::Find("Bullet_01.png"));
    EXPECT_EQ(gx::Picture::FromCell("Bullet_99.png"), nullptr) << "a missing frame gives null";

    // Another sheet takes over one name; removing the first sheet keeps that name.
    gx::Cell b2 = b;
    b2.rect = {16, 0, 8, 8};
    gx::cellbook::RegisterSheet("other", {b2});
    gx::CellBook::RemoveSheet("Bullet_Node_1.plist");
    EXPECT_EQ(gx::CellBook::Find("Bullet_01.png"), nullptr);
    ASSERT_NE(gx::CellBook::Find("Bullet_02.png"), nullptr);
    EXPECT_EQ(gx::CellBook::Find("Bullet_02.png")->rect.w, 8);
    EXPECT_FALSE(gx::CellBook::HasSheet("Bullet_Node_1.plist"));
    ASSERT_NE(pic->CurrentCell(), nullptr);
    EXPECT_EQ(pic->CurrentCell()->rect.h, 32) << "the picture's cell is still valid";

    // A frame animation keeps its cells as well.
    gx::Flipbook* book = gx::Flipbook::Create({gx::CellBook::Find("Bullet_02.png"), nullptr}, 0.1f);
    ASSERT_EQ(book->Count(), 1u) << "missing frames are skipped";
    gx::FlipbookStore::Put("gem_1", book);
    gx::CellBook::Purge();
    EXPECT_EQ(gx::FlipbookStore::Find("gem_1")->At(0)->rect.w, 8);
}

TEST_F(AssetsTest, CaptionMetricsAndDigitStrips) {
    struct Case {
        std::string text;
        float size;
        gx::Extent expected;  // n × round(0.6 s) by round(1.25 s)
    };
    // Worked through: size 28 gives 16.8, rounded to 17 per character, and a height of 35. The CJK
    // text is six bytes but counts as two characters. Size 10 gives a height of 12.5, which rounds
    // up to 13.
    const Case cases[] = {
        {"Score", 28, {5 * 17, 35}},
        {"\xe4\xb8\xad\xe6\x96\x87", 28, {2 * 17, 35}},  // two CJK code points
        {"", 20, {0, 25}},
        {"x", 10, {6, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        gx::Caption* cap = gx::Caption::Create(c.text, "Arial", c.size);
        EXPECT_EQ(cap->Size(), c.expected);
    }

    // Eleven cells of 37 pixels. Starting from '0' they are the ten digits and then ':', the
    // character after '9' in ASCII, which is how "12:30" can be drawn from a digit strip.
    Write("Scene/Num/Scene_num_12.png", PngHeader(37 * 11, 44));
    gx::Assets::SetSearchPaths({"Scene/Num"});
    gx::GlyphStrip* strip = gx::GlyphStrip::Create("12:30", "Scene_num_12.png", 37, 44, '0');
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Glyphs(), "0123456789:") << "glyph count = image width / cell width";
    EXPECT_EQ(strip->Size(), (gx::Extent{5 * 37, 44}));
    // An explicit glyph list replaces the run of consecutive characters: the same eleventh cell
    // that was ':' above now stands for 'X'.
    gx::GlyphStrip* x = gx::GlyphStrip::CreateWithGlyphs("X12", "Scene_num_12.png", 37, 44, "0123456789X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->Glyphs().find('X'), 10u);
    EXPECT_EQ(gx::GlyphStrip::Create("1", "missing.png", 11, 15, '0'), nullptr);
    // The glyph count is the image width divided by the cell width, so a width of zero has to be
    // refused before the division.
    EXPECT_EQ(gx::GlyphStrip::Create("1", "Scene_num_12.png", 0, 15, '0'), nullptr);
}

TEST_F(AssetsTest, ParticleFiles) {
    Write("Common/burst.plist", R"({"kind":"sparks","image":"Fire.png","duration":0.1,"rate":600,"max":40,
        "life":[0.2,0.2],"speed":[10,20],"angle":[90,30],"size":[8,2],"rgba":[[255,0,0,255],[0,0,255,0]]})");
    // A duration of -1 means that emission does not end by itself. At 60 a second the cap of 10
    // sparks is reached within the first second.
    Write("Common/endless.plist", R"({"kind":"sparks","duration":-1,"rate":60,"max":10,"life":[1,1]})");
    Write("Common/broken.plist", R"({"kind":"sparks","rate":)");
    Write("Common/sheet.plist", "<?xml version=\"1.0\"?><plist/>");
    Write("Common/oddkind.plist", R"({"kind":5,"rate":"fast"})");
    EXPECT_EQ(gx::Sparks::Create("missing.plist"), nullptr);
    EXPECT_EQ(gx::Sparks::Create("broken.plist"), nullptr);
    EXPECT_EQ(gx::Sparks::Create("sheet.plist"), nullptr);
    EXPECT_EQ(gx::Sparks::Create("oddkind.plist"), nullptr) << "wrong field types: refused, nothing thrown";

    // A burst: emits for 0.1 s (capped at 40 alive), is finished once the last spark died, and removes
    // itself when asked to.
    gx::Sparks* burst = gx::Sparks::Create("burst.plist");
    ASSERT_NE(burst, nullptr);
    burst->Retain();  // so that the test can look at it after it removed itself
    burst->SetAutoRemove(true);
    stage->Attach(burst);
    // Six frames are the whole 0.1 s of emission. At 600 a second ten sparks come per frame, so
    // the cap of 40 is met after about four frames, and with a life of 0.2 s (12 frames) none has
    // died yet.
    Frames(6);
    EXPECT_EQ(burst->Alive(), 40);
    EXPECT_FALSE(burst->Finished());
    uint8_t rgba[4];
    burst->ColorAt(burst->Live()[0], rgba);
    // The colour runs from red to blue over a spark's life, and the sparks are still in the first
    // half of it.
    EXPECT_GT(rgba[0], rgba[2]);
    // The last spark is gone about 18 frames after the start (0.1 s of emission and 0.2 s of
    // life), so 36 frames in all leave ample room.
    Frames(30);
    EXPECT_EQ(burst->Parent(), nullptr) << "finished and removed";
    burst->Release();

    // Endless systems never finish by themselves; hidden ones still run; frozen ones do not.
    gx::Sparks* endless = gx::Sparks::Create("endless.plist");
    ASSERT_NE(endless, nullptr);
    endless->Retain();
    endless->SetAutoRemove(true);
    endless->SetShown(false);
    stage->Attach(endless);
    Frames(120);
    EXPECT_EQ(endless->Alive(), 10);
    endless->Freeze();
    // Emission is stopped while the system is frozen. The next 120 frames are twice a spark's
    // life, so a count still at 10 shows that frozen sparks do not age.
    endless->StopEmitting();
    Frames(120);
    EXPECT_EQ(endless->Alive(), 10);
    endless->Thaw();
    // One second of life is 60 frames, plus one to spare. With emission stopped no spark is
    // replaced, so the system finishes and auto-remove takes it off the stage.
    Frames(61);
    EXPECT_TRUE(endless->Finished());
    EXPECT_EQ(endless->Parent(), nullptr);
    endless->Release();
}

}  // namespace
