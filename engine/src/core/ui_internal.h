// UI internals shared by the control, loader and clip sources (not part of the public interface).
#pragma once

#include <memory>
#include <string>

namespace gx {
class Control;
struct LayoutDoc;
}  // namespace gx

namespace gx::ui {

// The folder-less file name without ".ExportJson": the key layout clips are played by.
std::string LayoutKey(const std::string& file);

// A freshly built layout tree registers itself as the newest live copy of its file; the root's
// destructor takes it out again.
void RegisterCopy(Control* root, const std::string& key, std::shared_ptr<const LayoutDoc> doc);
void ForgetCopy(Control* root);

// True when the text ends in a whole UTF-8 character after removing the last one (for backspace).
void PopCodePoint(std::string& s);

}  // namespace gx::ui
