// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.content;
public abstract class Context {
    public static final String VIBRATOR_SERVICE = "vibrator", INPUT_METHOD_SERVICE = "input_method";
    public Object getSystemService(String name) { return null; }
    public android.content.res.AssetManager getAssets() { return null; }
    public java.io.File getFilesDir() { return null; }
}
