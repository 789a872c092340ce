// UI controls loaded from layout files, the UI touch layer, layout clips and scene files.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gx/draw.h"
#include "gx/runner.h"

namespace gx {

enum class TouchKind { Began, Moved, Ended, Canceled };

enum class ControlKind { Pane, Button, Still, Text, Digits, Gauge, Scroller, Entry };

// Children (controls and plain nodes) sit relative to the control's anchor point.
class Control : public Visual {
  public:
    virtual ControlKind Type() const = 0;
    int Id() const { return id_; }
    void SetId(int id) { id_ = id; }
    Control* Kid(const std::string& name) const;   // direct child control
    Control* Find(const std::string& name) const;  // depth-first, child order
    template <class T>
    T* KidAs(const std::string& n) const {
        return dynamic_cast<T*>(Kid(n));
    }
    template <class T>
    T* FindAs(const std::string& n) const {
        return dynamic_cast<T*>(Find(n));
    }
    std::vector<Control*> Controls() const;  // direct child controls
    void SetTouchable(bool on) { touchable_ = on; }
    bool Touchable() const { return touchable_; }
    void SetBright(bool on) { bright_ = on; }
    bool Bright() const { return bright_; }
    using TouchFn = std::function<void(Control& sender, TouchKind, const TouchPoint&)>;
    void OnTouch(TouchFn fn) { onTouch_ = std::move(fn); }
    void Notify(TouchKind k, const TouchPoint& p);  // calls the handler (keeps this alive meanwhile)
    void AddControl(Control* c, int z = 0);
    void AddNode(Visual* v, int z = 0, int tag = -1);  // plain (non-control) children
    void RemoveAllNodes();
    // Deep copy of the control subtree (properties, kind fields, child controls); plain nodes and the
    // touch handler are not copied.
    virtual Control* Clone() const = 0;
    Pt ChildOrigin() const override;  // the anchor point
    bool HitTest(Pt world) const;     // inside the box, edges included
    DrawKind Kind() const override { return DrawKind::Control; }
    // Whole-tree pressed state for drawing buttons.
    bool pressed = false;

  protected:
    ~Control() override;
    void CopyInto(Control* c) const;  // properties and child controls
    int id_ = 0;
    bool touchable_ = false, bright_ = true;
    TouchFn onTouch_;

  private:
    friend class LayoutLoader;
    bool layoutCopy_ = false;  // the root of a loaded layout (registered for layout clips)
};

class Pane : public Control {
  public:
    static Pane* Create();
    ControlKind Type() const override { return ControlKind::Pane; }
    Control* Clone() const override;
    void SetFill(Rgb c, uint8_t alpha) {
        fill_ = c;
        fillAlpha_ = alpha;
        hasFill_ = true;
    }
    bool HasFill() const { return hasFill_; }
    Rgb Fill() const { return fill_; }
    uint8_t FillAlpha() const { return fillAlpha_; }

  private:
    bool hasFill_ = false;
    Rgb fill_;
    uint8_t fillAlpha_ = 0;
};

class PushButton : public Control {  // normal, pressed and dimmed cells; its own alpha only
  public:
    static PushButton* Create();
    ControlKind Type() const override { return ControlKind::Button; }
    Control* Clone() const override;
    void SetCells(const std::string& normal, const std::string& pressed, const std::string& disabled);
    const std::string& NormalCell() const { return normal_; }
    const std::string& PressedCell() const { return pressedCell_; }
    const std::string& DisabledCell() const { return disabled_; }

  private:
    std::string normal_, pressedCell_, disabled_;
};

class Still : public Control {  // an image
  public:
    static Still* Create();
    ControlKind Type() const override { return ControlKind::Still; }
    Control* Clone() const override;
    void LoadCell(const std::string& cellName);    // picture from a named sheet cell
    void LoadImage(const std::string& imageFile);  // picture from a whole image
    const std::string& CellName() const { return cell_; }
    const std::string& ImageFile() const { return image_; }

  private:
    std::string cell_, image_;
};

class TextLabel : public Control {
  public:
    static TextLabel* Create();
    ControlKind Type() const override { return ControlKind::Text; }
    Control* Clone() const override;
    void SetText(const std::string& utf8);
    const std::string& Text() const { return text_; }
    void SetFontSize(float s) { fontSize_ = s; }
    float FontSize() const { return fontSize_; }
    void SetColor(Rgb c) { color_ = c; }
    Rgb Color() const { return color_; }

  private:
    std::string text_;
    float fontSize_ = 24;
    Rgb color_;
};

class DigitLabel : public Control {
  public:
    static DigitLabel* Create();
    ControlKind Type() const override { return ControlKind::Digits; }
    Control* Clone() const override;
    void Setup(const std::string& image, int cellW, int cellH, const std::string& glyphs);
    void SetText(const std::string& t);
    const std::string& Text() const { return text_; }
    const std::string& Glyphs() const { return glyphs_; }
    const std::string& ImageFile() const { return image_; }
    int CellW() const { return cw_; }
    int CellH() const { return ch_; }

  private:
    std::string text_, image_, glyphs_ = "0123456789";
    int cw_ = 0, ch_ = 0;
};

class Gauge : public Control {  // loading bar
  public:
    static Gauge* Create();
    ControlKind Type() const override { return ControlKind::Gauge; }
    Control* Clone() const override;
    void SetPercent(int p);  // clamped 0..100
    int Percent() const { return percent_; }
    void SetCell(const std::string& c) { cell_ = c; }
    const std::string& CellName() const { return cell_; }

  private:
    int percent_ = 100;
    std::string cell_;
};

class Scroller : public Control {
  public:
    static Scroller* Create();
    ControlKind Type() const override { return ControlKind::Scroller; }
    Control* Clone() const override;
    Pane* Inner() const { return inner_; }
    void SetInnerSize(Extent e);
    Extent InnerSize() const;
    void SetInnerPos(Pt p);  // set directly, without clamping
    Pt InnerPos() const;
    void JumpToTop();
    void DragBy(float dy);  // a drag moves the inner y (clamped)
    bool Init() override;

  private:
    Pane* inner_ = nullptr;
};

class EntryField : public Control {
  public:
    static EntryField* Create();
    ControlKind Type() const override { return ControlKind::Entry; }
    Control* Clone() const override;
    void SetText(const std::string& utf8) { text_ = utf8; }
    const std::string& Text() const { return text_; }
    void AppendText(const std::string& utf8);  // typed text; a '\b' removes the last character
    void Backspace();                          // removes one UTF-8 character
    // At most this many UTF-8 characters are taken from typed or pasted text (0: no limit); what
    // goes beyond is dropped as it arrives, so a huge paste costs its length once.
    void SetMaxChars(size_t n) { maxChars_ = n; }
    size_t MaxChars() const { return maxChars_; }
    void Focus();  // the entry field that receives typed text (tapping it does this)
    void Blur();
    bool Focused() const;
    static EntryField* FocusedField();  // null when none, or when it is hidden or off the stage
    void SetPlaceholder(const std::string& utf8) { placeholder_ = utf8; }
    const std::string& Placeholder() const { return placeholder_; }
    void SetFontSize(float s) { fontSize_ = s; }
    float FontSize() const { return fontSize_; }
    void OnExitStage() override;  // leaving the stage drops the focus

  protected:
    ~EntryField() override;

  private:
    std::string text_, placeholder_;
    size_t maxChars_ = 0;
    float fontSize_ = 24;
};

// The UI touch layer: claims a touch only when a touchable, shown control is under the finger; swallows.
// Hit test: every ancestor up to the stage shown; controls walked in reverse drawing order; the first
// touchable control containing the point (and inside every ancestor scroller) wins. On release the
// winner gets Ended if the point is inside it and it is still touchable and shown, otherwise Canceled.
// Moved events go to the winner and to its nearest ancestor scroller.
class UiRoot : public InputNode {
  public:
    static UiRoot* Create();
    bool Init() override;
    void AddControl(Control* c);
    Control* Find(const std::string& name) const;
    template <class T>
    T* FindAs(const std::string& n) const {
        return dynamic_cast<T*>(Find(n));
    }
    Control* FindPath(const std::string& slashPath) const;  // "layer_cover/middle/leftPage"
    bool TouchDown(const TouchPoint& p) override;
    void TouchMove(const TouchPoint& p) override;
    void TouchUp(const TouchPoint& p) override;
    void TouchAbort(const TouchPoint& p) override;

  private:
    Ptr<Control> active_;
    Ptr<Scroller> scroller_;
};

// A control by its name path ("layer_cover/middle/leftPage"): the first part anywhere below `root`
// (depth-first, in child order, through plain nodes too), each further part below the previous one;
// empty parts are skipped. Null when a part is absent or the path names nothing.
Control* FindControlPath(const Visual* root, const std::string& path);

class LayoutLoader {
  public:
    static Control* Load(const std::string& file);  // a fresh control tree; null with a log line on failure
    static void Purge();                            // forgets parsed files only
};

class LayoutClips {
  public:
    // By the layout file name as written ("layer_pause_1.ExportJson"; folder-less, with or without the
    // extension). Targets the newest live copy of that layout; playing again restarts.
    static bool Play(const std::string& layoutName, const std::string& clip);
    static bool IsPlaying(const std::string& layoutName, const std::string& clip);
    static void Purge();
};

class SceneLoader {
  public:
    static Visual* Load(const std::string& file);  // null when missing or unusable
    static void Purge();
};

}  // namespace gx
