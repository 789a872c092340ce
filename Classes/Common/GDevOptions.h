// Developer switches of the desktop program (--invulnerable, --autoplay, ...). Off by default and
// never saved: they live only as long as the process.
#pragma once

struct GDevOptions {
    static GDevOptions& Get();
    bool invulnerable = false;  // hits on the player are counted but do no harm
    int hitsTaken = 0;          // hits on the player plane since the battle started (counted always)
};
