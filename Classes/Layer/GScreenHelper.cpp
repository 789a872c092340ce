#include "Layer/GScreenHelper.h"

#include <algorithm>
#include <cstdio>

#include "Common/Common.h"
#include "Common/GGameHooks.h"
#include "Common/GPromptText.h"
#include "Layer/GStrongLayer.h"
#include "Manager/GItemManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GGameManager.h"
#include "Manager/GMusicManager.h"
#include "Manager/GSceneManager.h"
#include "gx/assets.h"
#include "gx/runner.h"

GScreenHooks& ScreenHooks() {
    static GScreenHooks hooks;
    return hooks;
}

namespace GScreenHelper {

bool LoadScene(gx::Visual* layer, const std::string& sceneFile,
               const std::vector<std::pair<std::string, std::string>>& atlases, const std::string& rootName,
               GScreenScene& out) {
    out = GScreenScene{};
    if (!layer) return false;
    for (const auto& a : atlases) gx::CellBook::AddSheet(a.first, a.second);
    gx::Visual* scene = gx::SceneLoader::Load(sceneFile);
    if (!scene) {
        gx::Log("######## GScreenHelper::LoadScene %s missing ##########", sceneFile.c_str());
        return false;
    }
    layer->Attach(scene);
    out.scene = scene;
    gx::Visual* uiNode = scene->KidByTag(kSceneUiTag);
    out.uiLayer = uiNode ? dynamic_cast<gx::UiRoot*>(uiNode->Attached("UI")) : nullptr;
    if (!out.uiLayer) {
        gx::Log("######## GScreenHelper::LoadScene %s has no UI ##########", sceneFile.c_str());
        return false;
    }
    out.rootLayout = out.uiLayer->Find(rootName);
    if (!out.rootLayout) {
        gx::Log("######## GScreenHelper::LoadScene %s has no %s ##########", sceneFile.c_str(),
                rootName.c_str());
        return false;
    }
    return true;
}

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

gx::Control* FindButton(gx::Control* parent, const std::string& name, const ButtonFn& handler) {
    gx::Control* b = FindWidget(parent, name, gx::ControlKind::Button);
    if (b && handler)
        b->OnTouch([handler](gx::Control& c, gx::TouchKind k, const gx::TouchPoint&) { handler(c, k); });
    return b;
}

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

void SetFittedText(gx::TextLabel* label, const std::string& utf8, float maxWidth, float fontSize) {
    if (!label) return;
    auto widest = [](const std::string& text, float size) {
        float w = 0;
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
        if (comma == std::string::npos) comma = text.find("\xef\xbc\x8c");  // ，
        if (comma != std::string::npos)
            text = text.substr(0, comma) + "\n" + text.substr(text[comma] == ',' ? comma + 1 : comma + 3);
    }
    while (size > 12 && widest(text, size) > maxWidth) size -= 1;
    label->SetFontSize(size);
    label->SetText(text);
}

void SetNumber(gx::Control* label, long long value) {
    auto* d = dynamic_cast<gx::DigitLabel*>(label);
    if (d) d->SetText(std::to_string(value));
}

void FitDigits(gx::Control* label, float room) {
    auto* d = dynamic_cast<gx::DigitLabel*>(label);
    if (!d) return;
    const float w = static_cast<float>(d->CellW()) * static_cast<float>(d->Text().size());
    d->SetScale(w > room && w > 0 ? room / w : 1.0f);
}

void SetGemNumber(gx::Control* label, long long value, float room) {
    SetNumber(label, value);
    FitDigits(label, room);
}

void SetShownTouchable(gx::Control* c, bool on) {
    if (!c) return;
    c->SetShown(on);
    c->SetTouchable(on);
}

bool OpenPopup(gx::Visual* screen, gx::Ptr<gx::Visual>& slot, int tag, GBaseLayer* owner, int z) {
    GScreenHooks& h = ScreenHooks();
    if (tag == ePopupTagStrong) {
        slot = GStrongLayer::OpenOn(owner);
        return slot.get() != nullptr;
    }
    if (!slot) {
        gx::Visual* p = h.createPopup ? h.createPopup(tag, owner) : nullptr;
        if (!p) {
            gx::Log("######## GScreenHelper::OpenPopup %d is not built yet ##########", tag);
            return false;
        }
        if (auto* pl = dynamic_cast<GPopupLayer*>(p)) pl->SetParentLayer(owner);
        slot = p;
        if (screen) screen->Attach(p, z, tag);
        return true;
    }
    if (auto* pl = dynamic_cast<GPopupLayer*>(slot.get()))
        pl->Open();
    else if (h.popupOpen)
        h.popupOpen(tag, slot.get());
    else
        slot->SetShown(true);
    return true;
}

bool PopupVisible(const gx::Ptr<gx::Visual>& slot) {
    return slot && slot->Shown();
}

void ReturnPopup(gx::Ptr<gx::Visual>& slot, int tag) {
    if (!slot) return;
    GScreenHooks& h = ScreenHooks();
    if (auto* pl = dynamic_cast<GPopupLayer*>(slot.get()))
        pl->Return();
    else if (auto* strong = dynamic_cast<GStrongLayer*>(slot.get()))
        strong->Return();
    else if (h.popupReturn)
        h.popupReturn(tag, slot.get());
    else
        slot->SetShown(false);
}

void ReleaseScreen(const std::vector<std::string>& textures) {
    gx::SceneLoader::Purge();
    gx::LayoutLoader::Purge();
    for (const auto& t : textures) gx::ImageStore::Drop(t);
}

void PlayMusic(int index) {
    GSingleton<GMusicManager>::Instance()->Play_BackgroundMusic(index);
}

std::string EnterShopMusic() {
    GMusicManager* music = GSingleton<GMusicManager>::Instance();
    std::string before = music->Get_CurMusicName();
    if (before == GMusicManager::BackgroundFile(GBACKGROUNDMIC_SHOP)) return {};
    music->Play_BackgroundMusic(GBACKGROUNDMIC_SHOP);
    return before;
}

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

void OpenPromptPay(int tag, gx::Visual* node) {
    if (auto& f = GameHooks().payOpenPromptPayLayer)
        f(tag, node);
    else
        gx::Log("######## GScreenHelper::OpenPromptPay no goods prompt for %d ##########", tag);
}

void ClosePromptPay(gx::Visual* node) {
    if (GPayManager* pay = GSingleton<GPayManager>::Peek()) pay->ClosePromptPayLayer(node);
}

void EnterBattle() {
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagMain, eChangeSceneEffectFade);
}

void BackToCover(gx::Visual* screen) {
    GSingleton<GPayManager>::Instance()->ClosePromptPayLayer(screen);
    GSingleton<GSceneManager>::Instance()->Change_Scene(eSceneTagCover, eChangeSceneEffectNone);
}

std::string Format(const char* fmt, int value) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

}  // namespace GScreenHelper
