package com.vk.brontel;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.Context;
import android.content.res.AssetManager;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.os.Vibrator;
import android.view.KeyEvent;
import android.view.MotionEvent;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The host activity. It owns the window and the system services; the game calls its static FromC_
 * methods over JNI from the render thread and answers the exit request through FromJavaZulExitGame.
 */
public class mbrontel extends Activity {
    static {
        System.loadLibrary("skybolt_jni");
    }

    private static mbrontel current;
    private GLSurfaceView view;

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        current = this;
        File data = getFilesDir();
        File assets = new File(data, "assets");
        unpackAssets(getAssets(), "", assets);  // the game reads plain files
        GameRenderer.nativeSetPaths(assets.getAbsolutePath(), data.getAbsolutePath());
        view = new GLSurfaceView(this);
        view.setEGLContextClientVersion(2);
        view.setRenderer(new GLSurfaceView.Renderer() {
            @Override
            public void onSurfaceCreated(GL10 gl, EGLConfig config) {}

            @Override
            public void onSurfaceChanged(GL10 gl, int width, int height) {
                GameRenderer.nativeInit(width, height);  // first call starts, later calls rebuild
            }

            @Override
            public void onDrawFrame(GL10 gl) {
                if (!GameRenderer.nativeRender()) runOnUiThread(() -> finish());
            }
        });
        setContentView(view);
    }

    @Override
    protected void onPause() {
        super.onPause();
        view.queueEvent(GameRenderer::nativePause);
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        view.queueEvent(GameRenderer::nativeResume);
    }

    @Override
    public boolean onTouchEvent(MotionEvent e) {
        int phase;
        switch (e.getActionMasked()) {
            case MotionEvent.ACTION_DOWN:
            case MotionEvent.ACTION_POINTER_DOWN: phase = GameRenderer.TOUCH_DOWN; break;
            case MotionEvent.ACTION_MOVE: phase = GameRenderer.TOUCH_MOVE; break;
            case MotionEvent.ACTION_UP:
            case MotionEvent.ACTION_POINTER_UP: phase = GameRenderer.TOUCH_UP; break;
            case MotionEvent.ACTION_CANCEL: phase = GameRenderer.TOUCH_CANCEL; break;
            default: return false;
        }
        final int i = e.getActionIndex();
        final int id = e.getPointerId(i);
        final float x = e.getX(i), y = e.getY(i);
        final int p = phase;
        view.queueEvent(() -> GameRenderer.nativeTouch(p, id, x, y));
        return true;
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        if (keyCode == KeyEvent.KEYCODE_BACK || keyCode == KeyEvent.KEYCODE_MENU) {
            view.queueEvent(() -> GameRenderer.nativeKey(keyCode));
            return true;
        }
        return super.onKeyDown(keyCode, event);
    }

    private static void unpackAssets(AssetManager am, String path, File to) {
        try {
            String[] names = am.list(path);
            if (names == null || names.length == 0) {
                if (to.exists()) return;
                to.getParentFile().mkdirs();
                try (InputStream in = am.open(path); OutputStream out = new FileOutputStream(to)) {
                    byte[] buf = new byte[65536];
                    for (int n; (n = in.read(buf)) > 0;) out.write(buf, 0, n);
                }
                return;
            }
            for (String n : names) unpackAssets(am, path.isEmpty() ? n : path + "/" + n, new File(to, n));
        } catch (IOException ignored) {
            // A file that cannot be unpacked is missing for the game, which logs and goes on.
        }
    }

    // ---- game to host (called on the render thread)

    public static void FromC_endGame() {
        if (current != null) current.runOnUiThread(() -> current.finish());
    }

    public static void FromC_ReadyEndZulGame() {
        final mbrontel a = current;
        if (a == null) return;
        a.runOnUiThread(() -> new AlertDialog.Builder(a)
                .setMessage("退出游戏？")
                .setPositiveButton("退出", (d, w) -> a.view.queueEvent(() -> FromJavaZulExitGame(true)))
                .setNegativeButton("取消", (d, w) -> a.view.queueEvent(() -> FromJavaZulExitGame(false)))
                .show());
    }

    public static void FromC_Vibrate(long ms) {
        if (current == null) return;
        Vibrator v = (Vibrator) current.getSystemService(Context.VIBRATOR_SERVICE);
        if (v != null) v.vibrate(ms);
    }

    public static String FromC_getChannelID() { return "android"; }

    public static int FromC_getMusicEnable() { return 0; }

    public static void FromC_moreGame() {}

    public static void FromC_PhoneCustomerSer() {}

    /** No key is built into the app; a release build reads it from its own configuration. */
    public static String FromC_getAppkey() { return ""; }

    // ---- host to game
    public static native void FromJavaZulExitGame(boolean confirmed);
}
