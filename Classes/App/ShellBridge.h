#pragma once
// The native entry points game code calls by name, and the shell's answers.
//
// None of them returns a value: where there is an answer the shell queues it as a
// send-message (ZemraSendMessage), which the player loop delivers on the main thread at its
// place in the next frame. The texts passed in stay owned by the caller and are read only
// during the call; a null text counts as empty.
//
// Events of executePulginsEvent ("<number>#<text>"):
//   3000  start-up: "AndroidEvent"."GetUniqueSerialAndConnect" with {"UniqueSerial", "ServerName"}
//         and, when no social-login application is installed, "AndroidEvent"."GetWay" with "1"
//   1001  a store purchase for the web service's order reply {"Code": "200", "Message":
//         "<order>_<price>_<product>"}: "GlobalPanel"."PaySuccess" or "PayFailure"
//   3001, 3002, 3003  the external platforms' sign-ins: "GlobalPanel"."LoginMsg3rd" with
//         {"Code": "200", "ErrorStr": "", "Through": {"openid", "nickename", "accesstoken",
//         "spdata"}} (a fresh access token each time), or "-1" "用户取消" (cancelled) or "-2"
//         "授权失败" (refused) with an empty "Through"
//   8001  puts the text on the shell's clipboard (platform/shell/ShellClipboard.h)
//   8002  "GlobalPanel"."GetRoomNum" with the clipboard's text
//   any other number is logged and ignored.
//
// Settings (stand-ins for the device's services):
//   shell.server_name          "tavo11"  the server name of the start-up answer
//   shell.social_login_app     false     whether the social-login application is installed
//   store.purchase_result      "fail"    what the store answers: "succeed", "cancel" or "fail"
//   store.receipt              ""        the receipt text the store hands back on success
//   shell.social_login_result  "succeed" what an external sign-in answers: "succeed", "cancel"
//                                        or "fail"
//   shell.social_login_openid  ""        the signed-in account's external id (empty: the
//                                        event's number, '-' and the device identifier)
//
// Main thread only (as the script calls that reach them).

#include <string>

extern "C"
{
    void executePulginsEvent(const char* parameters);
    void Pay(const char* order);
    void UMiOSFeedback();
    void GetiOSUUID();
}

// How often the feedback screen was asked for while the application controller lives.
int GetFeedbackScreenRequestCount();
