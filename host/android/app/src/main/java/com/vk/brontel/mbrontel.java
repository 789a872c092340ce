package com.vk.brontel;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.Context;
import android.opengl.GLSurfaceView;
import android.os.Bundle;
import android.os.Vibrator;
import android.text.InputType;
import android.view.KeyEvent;
import android.view.MotionEvent;
import android.view.inputmethod.BaseInputConnection;
import android.view.inputmethod.EditorInfo;
import android.view.inputmethod.InputConnection;
import android.view.inputmethod.InputMethodManager;

import java.io.File;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * The host activity. It owns the window and the system services; the game calls its static FromC_
 * methods over JNI from the render thread and answers the exit request through FromJavaZulExitGame.
 *
 * One game per process: when the activity is destroyed for good (the in-game exit, or the system
 * closing it) the native side shuts down, the save is written, and the process ends, so the next
 * launch starts afresh from the save.
 */
public class mbrontel extends Activity {
    static {
        System.loadLibrary("skybolt_jni");
    }

    private static mbrontel current;
    private GameView view;
    private boolean keyboardShown;  // UI thread
    // Set by a touch: the renderer asks for the keyboard again if the field still has the focus (the
    // input method's own hide button closes the keyboard without telling the game).
    private volatile boolean recheckKeyboard;

    /**
     * The game's surface; while the game's name field has the focus it is the soft keyboard's editor.
     * Committed text (an input method's composition once it is committed, as whole characters) goes to
     * nativeText; a composition in progress stays with the input method.
     */
    private final class GameView extends GLSurfaceView {
        GameView() {
            super(mbrontel.this);
            setFocusableInTouchMode(true);
        }

        @Override
        public boolean onCheckIsTextEditor() {
            return keyboardShown;
        }

        @Override
        public InputConnection onCreateInputConnection(EditorInfo info) {
            info.inputType = InputType.TYPE_CLASS_TEXT;
            info.imeOptions = EditorInfo.IME_ACTION_DONE | EditorInfo.IME_FLAG_NO_FULLSCREEN;
            return new BaseInputConnection(this, false) {
                @Override
                public boolean commitText(CharSequence text, int newCursorPosition) {
                    send(text.toString());
                    return true;
                }

                @Override
                public boolean deleteSurroundingText(int before, int after) {
                    for (int i = 0; i < before; i++) send("\b");
                    return true;
                }

                @Override
                public boolean sendKeyEvent(KeyEvent e) {
                    if (e.getAction() == KeyEvent.ACTION_DOWN && e.getKeyCode() == KeyEvent.KEYCODE_DEL) {
                        send("\b");
                        return true;
                    }
                    return super.sendKeyEvent(e);
                }

                @Override
                public boolean performEditorAction(int action) {
                    hideKeyboard(true);
                    return true;
                }
            };
        }

        @Override
        public boolean onKeyPreIme(int keyCode, KeyEvent e) {
            // BACK with the keyboard up closes the keyboard (the field gives up the focus), nothing more.
            if (keyCode == KeyEvent.KEYCODE_BACK && keyboardShown) {
                if (e.getAction() == KeyEvent.ACTION_UP) hideKeyboard(true);
                return true;
            }
            return super.onKeyPreIme(keyCode, e);
        }

        private void send(String text) {
            if (!text.isEmpty()) queueEvent(() -> GameRenderer.nativeText(text));
        }
    }

    private void showKeyboard() {
        InputMethodManager imm = (InputMethodManager) getSystemService(Context.INPUT_METHOD_SERVICE);
        if (!keyboardShown) {
            keyboardShown = true;
            view.requestFocus();
            if (imm != null) imm.restartInput(view);
        }
        if (imm != null) imm.showSoftInput(view, InputMethodManager.SHOW_IMPLICIT);
    }

    /** Hides the keyboard; `tellGame` when the player or the system closed it (the field loses focus). */
    private void hideKeyboard(boolean tellGame) {
        if (!keyboardShown) return;
        keyboardShown = false;
        InputMethodManager imm = (InputMethodManager) getSystemService(Context.INPUT_METHOD_SERVICE);
        if (imm != null) {
            imm.hideSoftInputFromWindow(view.getWindowToken(), 0);
            imm.restartInput(view);
        }
        if (tellGame) view.queueEvent(GameRenderer::nativeKeyboardClosed);
    }

    @Override
    protected void onCreate(Bundle state) {
        super.onCreate(state);
        current = this;
        File data = getFilesDir();
        // The content is read in place from the package: nothing is unpacked, an update's content is
        // there at once, and the files folder holds only the save (which alone is backed up).
        GameRenderer.nativeSetPaths("", data.getAbsolutePath());
        GameRenderer.nativeUsePackageAssets(getAssets());
        removeOldUnpackedContent(new File(data, "assets"));
        view = new GameView();
        view.setEGLContextClientVersion(2);
        // Keep the context (and every texture in it) over a pause where the device allows it.
        view.setPreserveEGLContextOnPause(true);
        view.setRenderer(new GLSurfaceView.Renderer() {
            private boolean newContext;  // render thread
            private boolean wantedKeyboard;

            @Override
            public void onSurfaceCreated(GL10 gl, EGLConfig config) {
                newContext = true;  // the first context, or the old one was really lost
            }

            @Override
            public void onSurfaceChanged(GL10 gl, int width, int height) {
                if (newContext) {
                    newContext = false;
                    GameRenderer.nativeInit(width, height);  // first call starts, later calls rebuild
                } else {
                    GameRenderer.nativeResize(width, height);
                }
            }

            @Override
            public void onDrawFrame(GL10 gl) {
                if (!GameRenderer.nativeRender()) {
                    runOnUiThread(() -> finish());
                    return;
                }
                if (recheckKeyboard) {
                    recheckKeyboard = false;
                    wantedKeyboard = false;
                }
                boolean want = GameRenderer.nativeWantsKeyboard();
                if (want != wantedKeyboard) {
                    wantedKeyboard = want;
                    runOnUiThread(() -> {
                        if (want) showKeyboard(); else hideKeyboard(false);
                    });
                }
            }
        });
        // The picture keeps clear of a display cutout (Android 9 and later report it).
        view.setOnApplyWindowInsetsListener((v, insets) -> {
            if (android.os.Build.VERSION.SDK_INT >= 28) {
                android.view.DisplayCutout cut = insets.getDisplayCutout();
                float l = cut == null ? 0 : cut.getSafeInsetLeft(), t = cut == null ? 0 : cut.getSafeInsetTop();
                float r = cut == null ? 0 : cut.getSafeInsetRight(), b = cut == null ? 0 : cut.getSafeInsetBottom();
                view.queueEvent(() -> GameRenderer.nativeInsets(l, t, r, b));
            }
            return insets;
        });
        setContentView(view);
    }

    @Override
    protected void onDestroy() {
        super.onDestroy();
        if (isChangingConfigurations()) return;  // the manifest takes every change itself; kept for safety
        // The render thread is stopped (onPause ran): the native side ends on this thread, the save is
        // written, and the process ends so that the next launch starts afresh from the save.
        GameRenderer.nativeShutdown();
        current = null;
        System.exit(0);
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
        if (phase == GameRenderer.TOUCH_UP) recheckKeyboard = true;
        return true;
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        if (keyCode == KeyEvent.KEYCODE_BACK || keyCode == KeyEvent.KEYCODE_MENU) {
            final int repeat = event.getRepeatCount();  // a held key's repeats are dropped by the game
            view.queueEvent(() -> GameRenderer.nativeKey(keyCode, repeat));
            return true;
        }
        return super.onKeyDown(keyCode, event);
    }

    /** Earlier versions unpacked the content into the files folder: it goes, off the UI thread. */
    private static void removeOldUnpackedContent(File dir) {
        if (!dir.exists()) return;
        new Thread(() -> deleteTree(dir), "skybolt-cleanup").start();
    }

    private static void deleteTree(File f) {
        File[] kids = f.listFiles();
        if (kids != null) for (File k : kids) deleteTree(k);
        if (!f.delete()) f.deleteOnExit();
    }

    // ---- game to host (called on the render thread)

    /** The in-game exit was confirmed: the activity closes (onDestroy ends the process). */
    public static void FromC_endGame() {
        final mbrontel a = current;
        if (a != null) a.runOnUiThread(a::finish);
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
