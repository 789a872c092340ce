/*
 * Takes a typed name, checks it in the saved encoding and, when it fits, stores it and moves on to
 * the next scene. The field is trimmed on a repeating tick and once more on confirming, so the
 * check works on a bounded text. A refused name only raises a prompt and leaves the panel open. An
 * accepted one is saved, passed on to the ranking data, and then the panel closes before the scene
 * changes.
 */
#include "Layer/GInputLayer.h"

#include "Common/Common.h"
#include "Manager/GGameManager.h"
#include "Manager/GPayManager.h"
#include "Manager/GRankingManager.h"
#include "Manager/GSaveManager.h"
#include "Manager/GSceneManager.h"

namespace {

const char kTooShort[] = "\xca\xe4\xc8\xeb\xc3\xfb\xd7\xd6\xb9\xfd\xb6\xcc";  // 输入名字过短
const char kTooLong[] = "\xca\xe4\xc8\xeb\xc3\xfb\xd7\xd6\xb9\xfd\xb3\xa4";   // 输入名字过长
const char kLayoutName[] = "layer_input_1.ExportJson";
constexpr float kPromptY = 150;  // rests below the name panel, clear of 确定

}  // namespace

// gbkOut is emptied for characters that cannot be used, but keeps its bytes when the name is
// merely too long, so callers must go by the result and not by whether gbkOut is filled.
GInputLayer::eNameCheck GInputLayer::CheckName(const std::string& utf8, std::string& gbkOut) {
    // Control characters (escape, DEL, …) cannot be shown: refused like any unusable character.
    for (unsigned char c : utf8)
        if (c < 0x20 || c == 0x7F) {
            gbkOut.clear();
            return eNameTooShort;
        }
    gbkOut = Common::u2a(utf8);
    // The converter puts a mark for characters it cannot hold; such a name would be stored and shown
    // as something else, so it converts to nothing at all.
    if (gbkOut.empty() || Common::a2u(gbkOut) != utf8) gbkOut.clear();
    // Lengths are bytes, not characters: "A" takes 1 byte and is too short, one Chinese character
    // takes 2 and passes, and seven take 14 and are too long.
    if (static_cast<int>(gbkOut.size()) < kMinBytes) return eNameTooShort;
    if (static_cast<int>(gbkOut.size()) > kMaxBytes) return eNameTooLong;
    return eNameOk;
}

GInputLayer::~GInputLayer() {
    StopTicks();
}

bool GInputLayer::Init() {
    SetTag(ePopupTagPkName);
    // The tick starts before the scene is loaded, which is why LimitField has to accept a null
    // nameField.
    Every([this](float) { LimitField(); });
    return true;
}

void GInputLayer::OnEnterStage() {
    GBaseLayer::OnEnterStage();
    if (built) return;  // set up once, on the first opening
    if (!GScreenHelper::LoadScene(this,
                                  GScreenSpec::Scene("Scene/scene_input.json", "layer_input")
                                      .Sheet("Scene/layer_input0.plist", "Scene/layer_input0.png"),
                                  view,
                                  {GWidgetBind::Still("background", background),
                                   GWidgetBind::Still("middle/pkName", namePanel),
                                   GWidgetBind::Button("middle/pkName/receive", confirmButton),
                                   GWidgetBind::Button("middle/pkName/close", closeButton),
                                   {"middle/pkName/input", gx::ControlKind::Entry, nameField}},
                                  [this](gx::Control& c, gx::TouchKind k) { MenuTouchEvent(c, k); }))
        return;
    // Set only after a successful load, so an entrance that failed is tried again the next time.
    built = true;
    if (nameField) nameField->SetMaxChars(kFieldMaxChars);
    GScreenHelper::BindArmature(view, 10004, decoration);
    // InitData puts everything into the hidden, empty state first, and Open then shows it and
    // gives the field the focus.
    InitData();
    Open();
    view.rootLayout->SetTouchable(false);
}

void GInputLayer::InitData() {
    GScreenHelper::SetShownTouchable(confirmButton, false);
    GScreenHelper::SetShownTouchable(closeButton, false);
    if (nameField) {
        nameField->SetText("");
        GScreenHelper::SetShownTouchable(nameField, false);
    }
    if (namePanel) namePanel->SetShown(false);
}

void GInputLayer::Open() {
    SetShown(true);
    EnableTouch(0, true);
    if (background) background->SetTouchable(true);
    GScreenHelper::SetShownTouchable(confirmButton, true);
    GScreenHelper::SetShownTouchable(closeButton, true);
    if (nameField) {
        GScreenHelper::SetShownTouchable(nameField, true);
        nameField->Focus();
    }
    if (namePanel) namePanel->SetShown(true);
    PlayAction();
}

void GInputLayer::PlayAction() {
    gx::LayoutClips::Play(kLayoutName, "start");
    if (!decoration) return;
    decoration->SetShown(false);
    // Stops a reveal left from an earlier opening before a new one is started.
    decoration->StopTweens();
    decoration->StartTween(gx::tw::Chain({gx::tw::Wait(0.2f), gx::tw::Reveal()}));
}

void GInputLayer::Close() {
    SetShown(false);
    DisableTouch();
    if (background) background->SetTouchable(false);
    GScreenHelper::SetShownTouchable(confirmButton, false);
    GScreenHelper::SetShownTouchable(closeButton, false);
    if (nameField) {
        // Closing wipes the typed text, so anything that needs the name must read it before Close
        // or Return.
        nameField->SetText("");
        nameField->Blur();
        GScreenHelper::SetShownTouchable(nameField, false);
    }
    if (namePanel) namePanel->SetShown(false);
}

void GInputLayer::Return() {
    GSingleton<GPayManager>::Instance()->ClosePromptPayLayer(this);
    Close();
}

void GInputLayer::LimitField() {
    if (!nameField) return;
    // One cut at the limit (a pasted text is never counted again character by character).
    const std::string& text = nameField->Text();
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so n counts
        // characters.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Here i is the first byte of the character over the limit, so the cut never splits one.
        // With 25 Chinese characters of 3 bytes each, it stops at i = 72 and keeps 24 characters.
        if (++n > static_cast<size_t>(kFieldMaxChars)) {
            nameField->SetText(text.substr(0, i));
            return;
        }
    }
}

void GInputLayer::MenuTouchEvent(gx::Control& sender, gx::TouchKind kind) {
    if (!GScreenHelper::IsRelease(sender, kind)) return;
    if (&sender == closeButton)
        Return();
    else if (&sender == confirmButton)
        Confirm();
    else
        return;
    GScreenHelper::PlayButtonSound();
}

void GInputLayer::Confirm() {
    // Text may have come in since the last tick. The cut cannot make a long name acceptable: 24
    // characters need at least 24 bytes, well over the 12 allowed.
    LimitField();
    std::string gbk;
    switch (CheckName(nameField ? nameField->Text() : std::string(), gbk)) {
        case eNameTooShort:
            GScreenHelper::Prompt(kTooShort, kPromptY);
            return;
        case eNameTooLong:
            GScreenHelper::Prompt(kTooLong, kPromptY);
            return;
        case eNameOk:
            break;
    }
    // The name is stored before the ranking data is set up again, so that step runs with the new
    // name already saved.
    GSingleton<GSaveManager>::Instance()->SetPkName(gbk);
    GSingleton<GRankingManager>::Instance()->InitRankingDataSelf();
    Return();
    // Still the challenge mode, so now the challenge screen follows.
    GSingleton<GGameManager>::Instance()->GotoNextSceneByGameType();
}

void GInputLayer::OnExitStage() {
    // The field gives up the focus while it is still attached; DetachAll then takes it away with
    // the rest.
    if (nameField) nameField->Blur();
    DetachAll(true);  // the next entrance builds the panel again
    built = false;
    GScreenHelper::LeaveScene(view);
    GBaseLayer::OnExitStage();
}
