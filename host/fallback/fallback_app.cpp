// Stand-in for builds without the game: weak, so the game's own definition wins at link time.
#include "Common/AppEntry.h"
#include "sample_scene.h"

namespace skybolt {

__attribute__((weak)) gx::AppHooks* CreateApp() {
    gx::Log("app: the game provides no application object yet; showing the engine sample");
    return sample::CreateSampleApp();
}

}  // namespace skybolt
