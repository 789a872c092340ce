// The way every screen is built: the scene file and its layout, widgets by name and kind, one button
// handler, pop-ups made on first use, floating messages, number labels and the clean-up on leaving.
//
// A screen calls these from its own OnEnterStage / OnExitStage. Anything missing from the content
// (a scene file, a widget, a skeletal animation) comes back null with a log line, and only the
// feature that needed it is skipped.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Layer/GBaseLayer.h"
#include "gx/puppet.h"
#include "gx/ui.h"

// Pop-up layer tags.
enum ePopupTag {
    ePopupTagDailyLogin = 7,
    ePopupTagLottery = 8,
    ePopupTagStrong = 9,
    ePopupTagAchievement = 10,
    ePopupTagMission = 12,
    ePopupTagLotteryResult = 13,
    ePopupTagPkName = 14,
    ePopupTagPause = 15,
    ePopupTagPromptPay = 16,
    ePopupTagHelp = 17,
    ePopupTagWipeUp = 18,
};

// z-orders of pop-ups over their screen.
enum {
    kPopupZ = 1000,
    kPopupZPrompt = 1001,
    kPopupZDailyHelp = 1031,
};

// Base for pop-ups that want the shared Open / Close / Return; a screen only needs these three.
class GPopupLayer : public GBaseLayer {
  public:
    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override {
        Return();
        return true;
    }
    virtual void Open() {
        SetShown(true);
        EnableTouch(0, true);
    }
    virtual void Close() {
        SetShown(false);
        DisableTouch();
    }
    virtual void Return() { Close(); }
    void SetParentLayer(GBaseLayer* p) { parentLayer = p; }
    GBaseLayer* GetParentLayer() const { return parentLayer; }

  protected:
    GBaseLayer* parentLayer = nullptr;  // not owned
};

// One widget a screen keeps: its name path below the root layout ("middle/gem/num": the first name
// anywhere below the root, each further one below the one before), the kind it must be and the
// member that holds it. A widget marked `tap` gets the screen's button handler. The screen lists
// these once; building fills the members and leaving the stage sets them back to null.
class GWidgetBind {
  public:
    template <class T>
    GWidgetBind(std::string path, gx::ControlKind kind, T*& member, bool tap = false)
        : path_(std::move(path)), kind_(kind), tap_(tap), member_(&member), fill_(&Assign<T>) {}

    // Shorthands for the kinds screens use most.
    template <class T>
    static GWidgetBind Button(std::string path, T*& member) {
        return {std::move(path), gx::ControlKind::Button, member, true};
    }
    template <class T>
    static GWidgetBind Still(std::string path, T*& member) {
        return {std::move(path), gx::ControlKind::Still, member};
    }
    static GWidgetBind Digits(std::string path, gx::DigitLabel*& member) {
        return {std::move(path), gx::ControlKind::Digits, member};
    }
    static GWidgetBind Text(std::string path, gx::TextLabel*& member) {
        return {std::move(path), gx::ControlKind::Text, member};
    }

    const std::string& Path() const { return path_; }
    gx::ControlKind Kind() const { return kind_; }
    bool Tap() const { return tap_; }
    // Writes `c` (or null) into the member; false when `c` is not of the member's class.
    bool Fill(gx::Control* c) const { return fill_(member_, c); }
    void Clear() const { fill_(member_, nullptr); }

  private:
    template <class T>
    static bool Assign(void* member, gx::Control* c) {
        T* t = c ? dynamic_cast<T*>(c) : nullptr;
        *static_cast<T**>(member) = t;
        return t != nullptr || c == nullptr;
    }
    std::string path_;
    gx::ControlKind kind_;
    bool tap_;
    void* member_;
    bool (*fill_)(void*, gx::Control*);
};

// What a screen is made of: its scene file (or, for a pop-up that has none, an exported layout put
// into a touch layer of its own), the sprite sheets it needs, the scene child whose "UI" component is
// the touch layer, the root layout's name, and the textures it drops when it leaves.
struct GScreenSpec {
    static GScreenSpec Scene(std::string file, std::string root) {
        GScreenSpec s;
        s.sceneFile = std::move(file);
        s.rootName = std::move(root);
        return s;
    }
    static GScreenSpec Layout(std::string file, std::string root) {
        GScreenSpec s;
        s.layoutFile = std::move(file);
        s.rootName = std::move(root);
        return s;
    }
    GScreenSpec& Sheet(std::string plist, std::string texture) {
        atlases.emplace_back(std::move(plist), std::move(texture));
        return *this;
    }
    GScreenSpec& Texture(std::string name) {
        textures.push_back(std::move(name));
        return *this;
    }
    GScreenSpec& UiTag(int tag) {
        uiTag = tag;
        return *this;
    }
    GScreenSpec& Z(int order) {
        z = order;
        return *this;
    }

    std::string sceneFile;   // "Scene/scene_pause.json"
    std::string layoutFile;  // used when there is no scene file: "Scene/Layer_guide_1.ExportJson"
    std::vector<std::pair<std::string, std::string>> atlases;  // (plist, texture)
    std::string rootName;                                      // "layer_pause"
    std::vector<std::string> textures;                         // "layer_pause0.png"
    int uiTag = 10003;  // the scene child that carries the "UI" component
    int z = 0;          // of the scene under the layer
};

// What LoadScene built for a screen, and what it clears again when the screen leaves the stage. It
// points into the screen that holds it, so it is never copied.
struct GScreenScene {
    GScreenScene() = default;
    GScreenScene(const GScreenScene&) = delete;
    GScreenScene& operator=(const GScreenScene&) = delete;

    gx::Visual* scene = nullptr;    // the scene file's node tree, a child of the layer
    gx::UiRoot* uiLayer = nullptr;  // the scene child's "UI" (or the pop-up's own touch layer)
    gx::Control* rootLayout = nullptr;
    std::vector<GWidgetBind> widgets;
    std::vector<gx::Puppet**> armatures;
    std::vector<std::string> textures;
};

namespace GScreenHelper {

using ButtonFn = std::function<void(gx::Control& sender, gx::TouchKind kind)>;

// Builds a screen under `layer`: registers the sheets, builds the scene file (or the layout), finds
// the touch layer and the root layout, then fills every widget of the table (below the root) and
// gives the `tap` ones `handler`. A missing scene, touch layer or root layout is logged and the
// screen stays empty (false); a missing widget, or one of another kind, is logged once and its
// member stays null (widgets below it are skipped without another line), and the screen goes on.
bool LoadScene(gx::Visual* layer, const GScreenSpec& screen, GScreenScene& out,
               std::vector<GWidgetBind> widgets = {}, const ButtonFn& handler = {});
// More widgets below `parent` (rows made after building), cleared with the others on leaving.
void BindWidgets(GScreenScene& screen, gx::Control* parent, std::vector<GWidgetBind> widgets,
                 const ButtonFn& handler = {});
// A scene child's skeletal animation by tag into `member` (null, logged, when missing), cleared with
// the widgets on leaving.
gx::Puppet* BindArmature(GScreenScene& screen, int tag, gx::Puppet*& member);
// The opening animation and the two that loop once it has ended, by their scene tags (intro, idle A,
// idle B), cleared with the widgets on leaving.
void BindIntroArmatures(GScreenScene& screen, int introTag, int idleATag, int idleBTag, gx::Puppet*& intro,
                        gx::Puppet*& idleA, gx::Puppet*& idleB);
// The opening animation has ended: it hides and the idle ones loop (A clip 2, B clip 0), their holder
// nodes shown too where `showHolders`.
void PlayIdleArmatures(gx::Puppet* intro, gx::Puppet* idleA, gx::Puppet* idleB, bool showHolders);
// Leaving the stage: every bound member and the scene's pointers back to null, the scene-file and
// layout caches purged and the screen's textures dropped. The layer removes its children itself.
void LeaveScene(GScreenScene& screen);

// A widget below `parent` by name (depth-first) and kind; null when missing or of another kind.
gx::Control* FindWidget(gx::Control* parent, const std::string& name, gx::ControlKind kind);
gx::DigitLabel* FindDigits(gx::Control* parent, const std::string& name);
gx::TextLabel* FindText(gx::Control* parent, const std::string& name);
gx::Scroller* FindScroller(gx::Control* parent, const std::string& name);
// A button with the screen's handler attached; null when missing.
gx::Control* FindButton(gx::Control* parent, const std::string& name, const ButtonFn& handler);
// Whether a touch event should act: a release on a button that is shown.
bool IsRelease(const gx::Control& sender, gx::TouchKind kind);
// A scene child's skeletal animation by tag; null when missing.
gx::Puppet* SceneArmature(gx::Visual* scene, int tag);

// The small picture of a reward type (1 gems, 2 lives, 3 bombs, 4 wingman help, 5 energy); null for
// any other type.
const char* RewardIcon(int type);
// The shared button glow (a looping skeletal animation, clip `clip`) over `button`, its origin on the
// button's bottom-left corner; its animation file is loaded on first use.
void DecorateButton(gx::Control* button, int clip);

// Where the cover's floating texts start: they rest between the plane's name and the mode buttons.
constexpr float kCoverTextY = 110;
// The results screen's: they rest on the line above the cards (where the draw hint was), clear of
// the cards and 继续.
constexpr float kResultsTextY = 318;
// A floating message (GBK text) on the current main screen at (half the visible width, y).
void Prompt(const char* gbkText, float y);
void PromptOn(gx::Visual* node, const std::string& gbkText, float y);

// The width a line of text takes on screen: CJK characters a full em, others about half of one.
float TextWidth(const std::string& utf8, float fontSize);
// Shows `utf8` within `maxWidth`: a line too wide breaks at its comma into two, and the font shrinks
// (down to 12) from `fontSize` (the label's size in its layout) until the widest line fits.
void SetFittedText(gx::TextLabel* label, const std::string& utf8, float maxWidth, float fontSize);

// A digit label shows the decimal text of the number.
void SetNumber(gx::Control* label, long long value);
// The gem balance in its pill: right-aligned before the "+", scaled down when its digits are wider
// than `room` (points) so a long balance never runs into the "+" or the gem icon.
constexpr float kGemPillRoom = 76;  // the pills of the menu screens
constexpr float kGemHudRoom = 62;   // the battle HUD's
void SetGemNumber(gx::Control* label, long long value, float room = kGemPillRoom);
void FitDigits(gx::Control* label, float room);
void SetShownTouchable(gx::Control* c, bool on);

// A new pop-up for its tag (the daily login, the lottery, the achievements, the missions, the name
// entry, the help and the wipe-up result), not yet added anywhere; null for any other tag.
gx::Visual* CreatePopup(int tag);
// Open a pop-up, creating it on first use (made for its tag, given `owner` as its parent and added to
// `screen` at `z`). `slot` keeps it for the screen. False when no pop-up has that tag.
bool OpenPopup(gx::Visual* screen, gx::Ptr<gx::Visual>& slot, int tag, GBaseLayer* owner, int z = kPopupZ);
bool PopupVisible(const gx::Ptr<gx::Visual>& slot);
void ReturnPopup(gx::Ptr<gx::Visual>& slot, int tag);

// Purge the scene-file and layout caches and drop the screen's textures.
void ReleaseScreen(const std::vector<std::string>& textures);

// Music and the button sound.
void PlayMusic(int index);
void PlayButtonSound();
// The shop and reward pop-ups play their own track over a menu and give the menu its track back on
// closing. Enter returns the track to give back (empty when the shop track already plays, or none).
std::string EnterShopMusic();
void LeaveShopMusic(std::string& before);

// Shared values and the goods prompt through their managers.
int GetItemNum(int index);
void AddItemNum(int index, int delta, bool save);
bool CanBuyProp(int tag);
void OpenPromptPay(int tag, gx::Visual* node);
void ClosePromptPay(gx::Visual* node);

// The ways out of a mode's screen: into the battle just chosen (with a fade), or back to the cover,
// taking along a goods prompt that hangs on the screen.
void EnterBattle();
void BackToCover(gx::Visual* screen);

// sprintf into a std::string.
std::string Format(const char* fmt, int value);

}  // namespace GScreenHelper
