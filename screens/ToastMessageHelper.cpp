/*
 * Parameterless wrappers that pass a configured or a fixed text to ToastMessage.
 */
#include "screens/ToastMessageHelper.h"

#include "screens/ToastMessage.h"

void ToastMessageHelper::ShowToastText() {
    ToastMessage::ShowMessage(ToastText);
}

void ToastMessageHelper::ShowCannotBackToast() {
    ToastMessage::ShowMessage(CannotBackText);
}
