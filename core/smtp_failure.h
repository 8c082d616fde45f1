#pragma once

#include "core/smtp_error.h"
#include "core/smtp_session.h"

namespace durnmark {

// The error a failed session reports: a time-out first, then the TLS layer,
// then the server's own refusal, then the network.
EIdException SmtpFailureFor(const SmtpOutcome& outcome);

// A session that curl ended because the server lists AUTH but not LOGIN.
// Nothing but the greeting, EHLO and STARTTLS has passed (no AUTH, no MAIL),
// so sending once more without a login cannot deliver the message twice.
bool EndedForWantOfLogin(const SmtpOutcome& outcome);

}  // namespace durnmark
