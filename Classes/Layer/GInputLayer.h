// The challenge name entry: a pop-up of the cover, asked for once, the first time the player starts
// the challenge mode without a saved name. The name is kept in the GB2312 part of GBK and must take
// 2 to 12 bytes there (one to six Chinese characters, or two to twelve Latin letters or digits).
#pragma once

#include <string>

#include "Layer/GScreenHelper.h"

class GInputLayer : public GPopupLayer {
  public:
    static constexpr int kMinBytes = 2;
    static constexpr int kMaxBytes = 12;
    // The field takes no more than this many characters; longer names are refused as too long
    // rather than cut.
    static constexpr int kFieldMaxChars = 24;

    enum eNameCheck { eNameOk = 0, eNameTooShort = 1, eNameTooLong = 2 };
    // The typed (UTF-8) name in the saved encoding, and whether it fits. A name with any character
    // the saved encoding cannot hold converts to nothing and so counts as too short.
    static eNameCheck CheckName(const std::string& utf8, std::string& gbkOut);

    static GInputLayer* create() { return gx::Make<GInputLayer>(); }
    bool Init() override;
    void OnEnterStage() override;
    void OnExitStage() override;

    bool EnterNextScene() override { return true; }
    bool BackPreviousScene() override { return true; }

    void Open() override;
    void Close() override;
    void Return() override;
    void InitData();
    void PlayAction();

    gx::EntryField* GetNameField() const { return nameField; }

  protected:
    ~GInputLayer() override;

  private:
    void MenuTouchEvent(gx::Control& sender, gx::TouchKind kind);
    void Confirm();
    void LimitField();

    GScreenScene view;  // the scene, its touch layer, the root layout and the bound widgets
    gx::Control* background = nullptr;
    gx::Control* confirmButton = nullptr;
    gx::Control* closeButton = nullptr;
    gx::Control* namePanel = nullptr;
    gx::EntryField* nameField = nullptr;
    gx::Puppet* decoration = nullptr;
    bool built = false;
};
