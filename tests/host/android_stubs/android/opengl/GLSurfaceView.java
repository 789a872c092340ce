// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.opengl;
public class GLSurfaceView extends android.view.View {
    public interface Renderer {
        void onSurfaceCreated(javax.microedition.khronos.opengles.GL10 gl, javax.microedition.khronos.egl.EGLConfig config);
        void onSurfaceChanged(javax.microedition.khronos.opengles.GL10 gl, int width, int height);
        void onDrawFrame(javax.microedition.khronos.opengles.GL10 gl);
    }
    public GLSurfaceView(android.content.Context c) { super(c); }
    public void setEGLContextClientVersion(int v) {}
    public void setPreserveEGLContextOnPause(boolean keep) {}
    public void setRenderer(Renderer r) {}
    public void queueEvent(Runnable r) {}
    public void onPause() {}
    public void onResume() {}
}
