// The animation pack: the pack reader, with a sheet beside it so that frames resolve, then every
// animation it defines made into an action once.
#include "AnimatePacker/GAnimatePacker.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Setup();
    fuzz::Serve("Prop/Prop.xml", data, size);
    gx::Assets::PutVirtual("Prop/Prop.png", fuzz::TinyPng());
    gx::Assets::PutVirtual(
        "Prop/Prop.plist",
        "<plist><dict><key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{0,0},{2,2}}"
        "</string></dict><key>b.png</key><dict><key>frame</key><string>{{2,0},{2,2}}</string></dict></dict>"
        "</dict></plist>");
    {
        GAnimatePacker pack;
        pack.loadAnimations("Prop/Prop.xml");
        for (const auto& [name, record] : pack.GetAnimations()) {
            gx::Ptr<gx::Tween> a(pack.getAnimate(name));
            gx::Ptr<gx::Tween> b(pack.getSequence(name));
            (void)record;
        }
    }
    fuzz::Drain();
    gx::CellBook::Purge();
    gx::FlipbookStore::Purge();
    gx::ImageStore::Purge();
    return 0;
}
