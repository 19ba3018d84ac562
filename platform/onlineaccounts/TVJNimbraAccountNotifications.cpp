/*
 * Defines the account-change notification's name, shared by posters and observers.
 */
#include "onlineaccounts/TVJNimbraAccountNotifications.h"

KRString* const TVJNimbraAccountDidChangeOskelNotification =
    kr::constantString("com.quorvane.nimbra.account-did-change");
