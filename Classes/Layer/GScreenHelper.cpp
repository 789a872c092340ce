/*
 * Loads a screen's scene or layout, ties its widgets and armatures to the screen's member
 * pointers, and offers the small services that screens share: text fitting, pop-ups, music and
 * calls into the managers. LoadScene fills a GScreenScene and hands the widget list to
 * BindWidgets; armatures are bound afterwards, since they are looked up in the loaded scene. The
 * GScreenScene remembers each binding, so LeaveScene can undo them all and release the textures.
 * The bound members must therefore stay alive until LeaveScene has run.
 */
#include "Layer/GScreenHelper.h"

#include <algorithm>
#include <cstdio>

#include "Common/Common.h"
#include "Common/GPromptText.h"
#include "Layer/GAchievementLayer.h"
#include "Layer/GDailyLandingLayer.h"
#include "Layer/GHelpLayer.h"
#include "Layer/GInputLayer.h"
#include "Layer/GMissionLayer.h"
#include "Layer/GRandRwdLayer.h"
#include "Layer/GStrongLayer.h"
#include "Layer/GWipeUpLayer.h"
#include "Manager/GItemManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"
#include "gx/runner.h"

namespace GScreenHelper {

namespace {

// Used for log messages only; a kind without a case of its own is called "widget".
const char* KindName(gx::ControlKind kind) {
    switch (kind) {
        case gx::ControlKind::Pane:
            return "layout";
        case gx::ControlKind::Button:
            return "button";
        case gx::ControlKind::Still:
            return "image";
        case gx::ControlKind::Text:
            return "text label";
        case gx::ControlKind::Digits:
            return "digit label";
        case gx::ControlKind::Gauge:
            return "gauge";
        case gx::ControlKind::Scroller:
            return "scroll view";
        case gx::ControlKind::Entry:
            return "text field";
    }
    return "widget";
}

// Whether `path` lies below `missing` ("middle" covers "middle/gem/num").
bool Below(const std::string& path, const std::string& missing) {
    // The slash test keeps "middle2/ok" from counting as below "middle", and the size test keeps a
    // path from being below itself.
    return path.size() > missing.size() && path.compare(0, missing.size(), missing) == 0 &&
           path[missing.size()] == '/';
}

// Leaves the texture list alone, because LeaveScene still needs it after this call.
void ClearScene(GScreenScene& screen) {
    for (const GWidgetBind& w : screen.widgets) w.Clear();
    screen.widgets.clear();
    for (gx::Puppet** p : screen.armatures) *p = nullptr;
    screen.armatures.clear();
    screen.scene = nullptr;
    screen.uiLayer = nullptr;
    screen.rootLayout = nullptr;
}

}  // namespace

// Returns false when the file, its UI or the root layout is absent. Single widgets that cannot be
// bound are only logged, so callers must check their members for null even after true.
bool LoadScene(gx::Visual* layer, const GScreenSpec& screen, GScreenScene& out,
               std::vector<GWidgetBind> widgets, const ButtonFn& handler) {
    ClearScene(out);
    // Stored before anything can fail, so that LeaveScene releases the textures of a half-loaded
    // screen too.
    out.textures = screen.textures;
    if (!layer) return false;
    for (const auto& a : screen.atlases) gx::CellBook::AddSheet(a.first, a.second);
    const std::string& file = screen.sceneFile.empty() ? screen.layoutFile : screen.sceneFile;
    if (screen.sceneFile.empty()) {
        // A pop-up without a scene file: its layout goes into a touch layer of its own.
        gx::Control* layout = gx::LayoutLoader::Load(screen.layoutFile);
        if (!layout) {
            gx::Log("######## GScreenHelper::LoadScene %s missing ##########", file.c_str());
            return false;
        }
        out.uiLayer = gx::UiRoot::Create();
        out.uiLayer->AddControl(layout);
        layer->Attach(out.uiLayer, screen.z);
        // Without a scene file the touch layer doubles as the scene, so tag lookups through
        // out.scene still have a node to search.
        out.scene = out.uiLayer;
    } else {
        gx::Visual* scene = gx::SceneLoader::Load(screen.sceneFile);
        if (!scene) {
            gx::Log("######## GScreenHelper::LoadScene %s missing ##########", file.c_str());
            return false;
        }
        layer->Attach(scene, screen.z);
        out.scene = scene;
        // The touch layer is not a child node: it is attached as "UI" to the child that carries
        // uiTag.
        gx::Visual* uiNode = scene->KidByTag(screen.uiTag);
        out.uiLayer = uiNode ? dynamic_cast<gx::UiRoot*>(uiNode->Attached("UI")) : nullptr;
        if (!out.uiLayer) {
            gx::Log("######## GScreenHelper::LoadScene %s has no UI (tag %d) ##########", file.c_str(),
                    screen.uiTag);
            return false;
        }
    }
    out.rootLayout = out.uiLayer->Find(screen.rootName);
    if (!out.rootLayout) {
        gx::Log("######## GScreenHelper::LoadScene %s has no %s ##########", file.c_str(),
                screen.rootName.c_str());
        return false;
    }
    BindWidgets(out, out.rootLayout, std::move(widgets), handler);
    return true;
}

// List a parent before the widgets below it. If "middle" is listed first and cannot be bound,
// "middle/gem/num" is skipped silently; in the other order each of them is logged. Skipped and
// failed entries are still recorded in the screen.
void BindWidgets(GScreenScene& screen, gx::Control* parent, std::vector<GWidgetBind> widgets,
                 const ButtonFn& handler) {
    std::vector<std::string> missing;
    for (GWidgetBind& w : widgets) {
        // Drops any earlier binding first, so a skipped widget does not keep an old pointer.
        w.Clear();
        bool skip = false;
        for (const auto& m : missing) skip = skip || Below(w.Path(), m);
        gx::Control* c = skip || !parent ? nullptr : gx::FindControlPath(parent, w.Path());
        const char* fault = nullptr;
        if (!skip && !c) {
            fault = "missing";
        } else if (c && (c->Type() != w.Kind() || !w.Fill(c))) {
            fault = "is of another kind";
            w.Clear();
        }
        if (fault) {
            gx::Log("######## GScreenHelper widget %s (%s) %s ##########", w.Path().c_str(),
                    KindName(w.Kind()), fault);
            // A widget of the wrong kind lands here as well, so the paths below it are skipped
            // just like those below a missing one.
            missing.push_back(w.Path());
        } else if (c && w.Tap() && handler) {
            // The handler is captured by value because the touch callback outlives this call.
            c->OnTouch([handler](gx::Control& s, gx::TouchKind k, const gx::TouchPoint&) { handler(s, k); });
        }
        screen.widgets.push_back(std::move(w));
    }
}

// Records the address of the member, not the puppet, so that ClearScene can null the caller's own
// pointer. This happens even when the armature was not found.
gx::Puppet* BindArmature(GScreenScene& screen, int tag, gx::Puppet*& member) {
    member = SceneArmature(screen.scene, tag);
    screen.armatures.push_back(&member);
    return member;
}

void BindIntroArmatures(GScreenScene& screen, int introTag, int idleATag, int idleBTag, gx::Puppet*& intro,
                        gx::Puppet*& idleA, gx::Puppet*& idleB) {
    BindArmature(screen, introTag, intro);
    BindArmature(screen, idleATag, idleA);
    BindArmature(screen, idleBTag, idleB);
}

// Swaps the intro for the two idle armatures, idleA with clip 2 and idleB with clip 0. With
// showHolders the parent node is shown too, since a hidden parent would keep its puppet invisible.
void PlayIdleArmatures(gx::Puppet* intro, gx::Puppet* idleA, gx::Puppet* idleB, bool showHolders) {
    if (intro) intro->SetShown(false);
    const std::pair<gx::Puppet*, int> idle[2] = {{idleA, 2}, {idleB, 0}};
    for (const auto& [p, clip] : idle) {
        if (!p) continue;
        p->SetShown(true);
        if (showHolders && p->Parent()) p->Parent()->SetShown(true);
        p->PlayIndex(clip, true);
    }
}

// The member pointers are cleared before the resources behind them are released.
void LeaveScene(GScreenScene& screen) {
    ClearScene(screen);
    ReleaseScreen(screen.textures);
    screen.textures.clear();
}

// The kind check is what permits the static_casts in FindDigits, FindText and FindScroller. A null
// parent gives null without a log line.
gx::Control* FindWidget(gx::Control* parent, const std::string& name, gx::ControlKind kind) {
    if (!parent) return nullptr;
    gx::Control* c = parent->Find(name);
    if (!c || c->Type() != kind) {
        gx::Log("######## GScreenHelper::FindWidget %s %s ##########", name.c_str(),
                c ? "is of another kind" : "missing");
        return nullptr;
    }
    return c;
}

gx::DigitLabel* FindDigits(gx::Control* parent, const std::string& name) {
    return static_cast<gx::DigitLabel*>(FindWidget(parent, name, gx::ControlKind::Digits));
}

gx::TextLabel* FindText(gx::Control* parent, const std::string& name) {
    return static_cast<gx::TextLabel*>(FindWidget(parent, name, gx::ControlKind::Text));
}

gx::Scroller* FindScroller(gx::Control* parent, const std::string& name) {
    return static_cast<gx::Scroller*>(FindWidget(parent, name, gx::ControlKind::Scroller));
}

// An empty handler is allowed: the button is then returned without a touch callback.
gx::Control* FindButton(gx::Control* parent, const std::string& name, const ButtonFn& handler) {
    gx::Control* b = FindWidget(parent, name, gx::ControlKind::Button);
    if (b && handler)
        b->OnTouch([handler](gx::Control& c, gx::TouchKind k, const gx::TouchPoint&) { handler(c, k); });
    return b;
}

// The whole chain of parents must be shown, so a release that arrives after its panel was hidden
// does not count as a press.
bool IsRelease(const gx::Control& sender, gx::TouchKind kind) {
    return kind == gx::TouchKind::Ended && sender.ShownInTree();
}

gx::Puppet* SceneArmature(gx::Visual* scene, int tag) {
    if (!scene) return nullptr;
    gx::Visual* node = scene->KidByTag(tag);
    gx::Puppet* p = node ? node->AttachedAs<gx::Puppet>() : nullptr;
    if (!p) gx::Log("######## GScreenHelper::SceneArmature %d missing ##########", tag);
    return p;
}

// Types count from 1: type 3 gives kIcons[2], "Com5_blast02.png". Outside 1 to 5 the result is
// null, which callers must handle.
const char* RewardIcon(int type) {
    static const char* const kIcons[5] = {"Com5_gem02.png", "Com5_life02.png", "Com5_blast02.png",
                                          "Com5_planeHelp02.png", "Com5_energy02.png"};
    return type >= 1 && type <= 5 ? kIcons[type - 1] : nullptr;
}

void DecorateButton(gx::Control* button, int clip) {
    static const char kButtonArmature[] = "ui_Ani_Two interface_b";
    if (!button) return;
    // The armature file is added only on first use; later buttons share the stored data.
    if (!gx::PuppetStore::Has(kButtonArmature))
        gx::PuppetStore::AddFile(std::string("Scene/") + kButtonArmature + ".ExportJson");
    gx::Puppet* p = gx::Puppet::Create(kButtonArmature);
    if (!p) return;
    p->PlayIndex(clip, true);
    const gx::Extent sz = button->Size();
    // Shifts the puppet left and down by half the button's size: a 200 by 80 button puts it at
    // (-100, -40).
    p->SetPos({-sz.w / 2, -sz.h / 2});
    button->AddNode(p);
}

// Expects GBK text and converts it here, unlike TextWidth and SetFittedText, which take UTF-8. The
// prompt is centred across the visible width.
void PromptOn(gx::Visual* node, const std::string& gbkText, float y) {
    if (!node) return;
    const float w = gx::Runner::Get().VisibleSize().w;
    GSingleton<GGameManager>::Instance()->CreatePromptText(node, {w / 2, y}, Common::a2u(gbkText));
}

void Prompt(const char* gbkText, float y) {
    PromptOn(GSingleton<GSceneManager>::Instance()->Get_CurMainLayer(), gbkText, y);
}

float TextWidth(const std::string& utf8, float fontSize) {
    return GPromptText::DrawnWidth(utf8, fontSize);
}

// Tries a line break before a smaller font. Text that is too wide is split at its first comma,
// which is dropped: "ab,cd" becomes two lines, "ab" and "cd". Then the size falls by 1 until the
// widest line fits or the size is no longer above 12, so a very long line can still exceed
// maxWidth.
void SetFittedText(gx::TextLabel* label, const std::string& utf8, float maxWidth, float fontSize) {
    if (!label) return;
    auto widest = [](const std::string& text, float size) {
        float w = 0;
        // Measures line by line: "ab\ncd" gives the ranges 0 to 2 and 3 to 5, then a is 6 and the
        // loop ends. Using <= lets an empty text pass through once.
        for (size_t a = 0; a <= text.size();) {
            size_t b = text.find('\n', a);
            if (b == std::string::npos) b = text.size();
            w = std::max(w, TextWidth(text.substr(a, b - a), size));
            a = b + 1;
        }
        return w;
    };
    float size = fontSize;
    std::string text = utf8;
    if (widest(text, size) > maxWidth) {
        size_t comma = text.find(',');
        // The full-width comma takes three bytes in UTF-8, hence the skip of 3 below instead of 1.
        // It is searched for only when the text has no ASCII comma.
        if (comma == std::string::npos) comma = text.find("\xef\xbc\x8c");  // ，
        if (comma != std::string::npos)
            text = text.substr(0, comma) + "\n" + text.substr(text[comma] == ',' ? comma + 1 : comma + 3);
    }
    while (size > 12 && widest(text, size) > maxWidth) size -= 1;
    label->SetFontSize(size);
    label->SetText(text);
}

// A control that is not a digit label, or null, is ignored.
void SetNumber(gx::Control* label, long long value) {
    auto* d = dynamic_cast<gx::DigitLabel*>(label);
    if (d) d->SetText(std::to_string(value));
}

// Width is the cell width times the number of characters: seven cells of 20 make 140, so a room of
// 100 scales the label to about 0.71. Text that fits sets the scale back to 1, replacing any other
// scale the label had.
void FitDigits(gx::Control* label, float room) {
    auto* d = dynamic_cast<gx::DigitLabel*>(label);
    if (!d) return;
    const float w = static_cast<float>(d->CellW()) * static_cast<float>(d->Text().size());
    d->SetScale(w > room && w > 0 ? room / w : 1.0f);
}

// The number goes in first, because FitDigits measures the text the label holds at that moment.
void SetGemNumber(gx::Control* label, long long value, float room) {
    SetNumber(label, value);
    FitDigits(label, room);
}

void SetShownTouchable(gx::Control* c, bool on) {
    if (!c) return;
    c->SetShown(on);
    c->SetTouchable(on);
}

namespace {

// The pop-ups that screens open by tag, and how each is made.
struct PopupMaker {
    int tag;
    gx::Visual* (*make)();
};
// Each create() returns its own class pointer; this wrapper gives them one common signature, so
// they fit in a single table of function pointers.
template <class T>
gx::Visual* Make() {
    return T::create();
}
// ePopupTagStrong has no entry, since OpenPopup handles it before it looks here. A new pop-up that
// opens by tag needs a row.
constexpr PopupMaker kPopupMakers[] = {
    {ePopupTagDailyLogin, &Make<GDailyLandingLayer>},
    {ePopupTagLottery, &Make<GRandRwdLayer>},
    {ePopupTagAchievement, &Make<GAchievementLayer>},
    {ePopupTagMission, &Make<GMissionLayer>},
    {ePopupTagPkName, &Make<GInputLayer>},
    {ePopupTagHelp, &Make<GHelpLayer>},
    {ePopupTagWipeUp, &Make<GWipeUpLayer>},
};

}  // namespace

gx::Visual* CreatePopup(int tag) {
    for (const PopupMaker& m : kPopupMakers)
        if (m.tag == tag) return m.make();
    return nullptr;
}

// The slot keeps the pop-up between openings: the first call creates and attaches it, later calls
// reopen the same object. Open is called here only on reopening, not on the creating path. False
// means that nothing could be made for the tag.
bool OpenPopup(gx::Visual* screen, gx::Ptr<gx::Visual>& slot, int tag, GBaseLayer* owner, int z) {
    if (tag == ePopupTagStrong) {
        slot = GStrongLayer::OpenOn(owner);
        return slot.get() != nullptr;
    }
    if (!slot) {
        gx::Visual* p = CreatePopup(tag);
        if (!p) {
            gx::Log("######## GScreenHelper::OpenPopup no pop-up has the tag %d ##########", tag);
            return false;
        }
        // The owner is set before Attach, so the pop-up already knows it when it enters the stage.
        if (auto* pl = dynamic_cast<GPopupLayer*>(p)) pl->SetParentLayer(owner);
        slot = p;
        if (screen) screen->Attach(p, z, tag);
        return true;
    }
    if (auto* pl = dynamic_cast<GPopupLayer*>(slot.get()))
        pl->Open();
    else
        slot->SetShown(true);
    return true;
}

bool PopupVisible(const gx::Ptr<gx::Visual>& slot) {
    return slot && slot->Shown();
}

// The slot is not emptied, so the next OpenPopup reuses the object. GStrongLayer is tested
// separately, and other nodes are simply hidden.
void ReturnPopup(gx::Ptr<gx::Visual>& slot, int tag) {
    if (!slot) return;
    if (auto* pl = dynamic_cast<GPopupLayer*>(slot.get()))
        pl->Return();
    else if (auto* strong = dynamic_cast<GStrongLayer*>(slot.get()))
        strong->Return();
    else
        slot->SetShown(false);
}

// The two Purge calls are not limited to this screen, while only the listed textures are dropped.
void ReleaseScreen(const std::vector<std::string>& textures) {
    gx::SceneLoader::Purge();
    gx::LayoutLoader::Purge();
    for (const auto& t : textures) gx::ImageStore::Drop(t);
}

void PlayMusic(int index) {
    GSingleton<GMusicManager>::Instance()->Play_BackgroundMusic(index);
}

// Returns the track to restore later, or an empty string when the shop track is already playing. A
// screen opened on top of another shop screen thus gets an empty string, and closing it leaves the
// music running for the one below.
std::string EnterShopMusic() {
    GMusicManager* music = GSingleton<GMusicManager>::Instance();
    std::string before = music->Get_CurMusicName();
    if (before == GMusicManager::BackgroundFile(GBACKGROUNDMIC_SHOP)) return {};
    music->Play_BackgroundMusic(GBACKGROUNDMIC_SHOP);
    return before;
}

// Emptying the string makes a second call do nothing, so the track is not started again.
void LeaveShopMusic(std::string& before) {
    if (!before.empty()) GSingleton<GMusicManager>::Instance()->Play_BackgroundMusic(before);
    before.clear();
}

void PlayButtonSound() {
    GSingleton<GMusicManager>::Instance()->Play_MusicEft(GMICEFFECT_BUTTON);
}

int GetItemNum(int index) {
    return GSingleton<GItemManager>::Instance()->GetItemNum(index);
}

void AddItemNum(int index, int delta, bool save) {
    GSingleton<GItemManager>::Instance()->AddItemNum(index, delta, save);
}

bool CanBuyProp(int tag) {
    return GSingleton<GPayManager>::Instance()->CanBuyProp(tag);
}

// The node is passed both as itself and as a GBaseLayer; the second is null when the node is not
// of that class.
void OpenPromptPay(int tag, gx::Visual* node) {
    GSingleton<GPayManager>::Instance()->OpenPromptPayLayer(node, dynamic_cast<GBaseLayer*>(node), tag);
}

// Uses Peek with a null check, so closing does not depend on the pay manager already existing.
void ClosePromptPay(gx::Visual* node) {
    if (GPayManager* pay = GSingleton<GPayManager>::Peek()) pay->ClosePromptPayLayer(node);
}

void EnterBattle() {
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagMain, eChangeSceneEffectFade);
}

// The pay prompt is closed first, while the screen that carries it is still the current one.
void BackToCover(gx::Visual* screen) {
    GSingleton<GPayManager>::Instance()->ClosePromptPayLayer(screen);
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
}

// The format must consume exactly one int. Results longer than 127 characters are cut off.
std::string Format(const char* fmt, int value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

}  // namespace GScreenHelper
