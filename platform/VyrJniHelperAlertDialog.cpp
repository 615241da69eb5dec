/*
 * Shows and cancels alert dialogs by calling Java methods by name. Calls without arguments use the
 * short callVoid and callInt helpers, the others build a VyrJavaCall with a JNI signature. JNI
 * matches name and signature at run time, so a change on the Java side must be repeated here: the
 * C++ compiler cannot notice a mismatch.
 */
#include "platform/VyrJniHelper.h"

#include "platform/VyrJavaCall.h"

// The bridge to the Java class VyrAlertDialog.

using namespace vyr_java;

// The last argument is the answer when Java gives none, so a caller cannot tell that case from a
// real type 0.
int VyrJniHelper::getAlertDialogTypeJNI() { return callInt(kAlertDialog, "getAlertType", 0); }

void VyrJniHelper::resetAlertTypeOnScreenJNI() { callVoid(kAlertDialog, "resetAlertType"); }

void VyrJniHelper::setAlertTypeOnScreenJNI(int type) {
    VyrJavaCall call(kAlertDialog, "setAlertType", "(I)V");
    call.callVoid(static_cast<jint>(type));
}

// The four texts have the same type, so swapping two of them still compiles; keep the order title,
// message, OK, cancel.
void VyrJniHelper::cancelAlertDialogJNI(const std::string& title, const std::string& message,
                                        const std::string& okText, const std::string& cancelText, int type) {
    VyrJavaCall call(kAlertDialog, "showAlertCancel",
                     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    jstring a = call.text(title);
    jstring b = call.text(message);
    jstring c = call.text(okText);
    jstring d = call.text(cancelText);
    call.callVoid(a, b, c, d, static_cast<jint>(type));
}

// One text fewer than the cancel dialog, hence three String entries in the signature before the
// final I.
void VyrJniHelper::OKAlertDialogJNI(const std::string& title, const std::string& message,
                                    const std::string& okText, int type) {
    VyrJavaCall call(kAlertDialog, "showAlertOK",
                     "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V");
    jstring a = call.text(title);
    jstring b = call.text(message);
    jstring c = call.text(okText);
    call.callVoid(a, b, c, static_cast<jint>(type));
}
