// Start-up registration: a file-scope `GAutoRegister reg([] { … });` runs its function once when the
// program starts (the game library is linked whole, so every such registration runs). Screens use it
// to give the scene manager their factory.
#pragma once

struct GAutoRegister {
    explicit GAutoRegister(void (*fn)()) { fn(); }
};
