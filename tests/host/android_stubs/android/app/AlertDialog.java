// A compile-time stand-in of the Android API (only what the app's activity uses): javac checks the
// activity against it on machines without the Android SDK.
package android.app;
public class AlertDialog {
    public static class Builder {
        public Builder(android.content.Context c) {}
        public Builder setMessage(CharSequence m) { return this; }
        public Builder setPositiveButton(CharSequence t, android.content.DialogInterface.OnClickListener l) { return this; }
        public Builder setNegativeButton(CharSequence t, android.content.DialogInterface.OnClickListener l) { return this; }
        public AlertDialog show() { return null; }
    }
}
