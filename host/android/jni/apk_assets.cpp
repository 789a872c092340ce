// The content read in place from the app package through the asset manager (nothing is unpacked):
// the engine's second asset source on Android.
#include <jni.h>

#include "gx/assets.h"
#include "gx/core.h"

#ifdef __ANDROID__
#include <android/asset_manager.h>
#include <android/asset_manager_jni.h>

namespace {

class PackageAssets : public gx::AssetSource {
  public:
    PackageAssets(JNIEnv* env, jobject manager)
        : ref_(env->NewGlobalRef(manager)), mgr_(AAssetManager_fromJava(env, manager)) {}
    // The global reference keeps the Java asset manager (and so mgr_) alive; the process ends with it.

    bool Exists(const std::string& rel) override {
        AAsset* a = AAssetManager_open(mgr_, rel.c_str(), AASSET_MODE_UNKNOWN);
        if (!a) return false;
        AAsset_close(a);
        return true;
    }

    std::optional<std::string> Read(const std::string& rel, size_t maxBytes) override {
        AAsset* a = AAssetManager_open(mgr_, rel.c_str(), AASSET_MODE_BUFFER);
        if (!a) return std::nullopt;
        off64_t len = AAsset_getLength64(a);
        if (len < 0 || static_cast<uint64_t>(len) > maxBytes) {
            gx::Log("Assets: %s in the package is larger than %zu bytes; not read", rel.c_str(), maxBytes);
            AAsset_close(a);
            return std::nullopt;
        }
        std::string out(static_cast<size_t>(len), '\0');
        size_t got = 0;
        while (got < out.size()) {
            int n = AAsset_read(a, out.data() + got, out.size() - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        AAsset_close(a);
        if (got != out.size()) {
            gx::Log("Assets: reading %s from the package failed", rel.c_str());
            return std::nullopt;
        }
        return out;
    }

  private:
    jobject ref_;
    AAssetManager* mgr_;
};

}  // namespace
#endif

extern "C" {

// The content comes from the app package's assets (before the first nativeInit). Elsewhere than on
// Android the content stays in the folder given to nativeSetPaths.
JNIEXPORT void JNICALL Java_com_vk_brontel_GameRenderer_nativeUsePackageAssets(JNIEnv* env, jclass,
                                                                               jobject manager) {
#ifdef __ANDROID__
    if (!manager) {
        gx::Log("Assets: no asset manager given; the content stays where nativeSetPaths put it");
        return;
    }
    gx::Assets::SetSource(std::make_unique<PackageAssets>(env, manager));
    gx::Assets::SetRoot("/android_asset");
#else
    (void)env;
    (void)manager;
    gx::Log("Assets: the package's asset manager exists only on Android; content stays in files");
#endif
}

}  // extern "C"
