// Today's inbound and outbound mail sessions from the mailer's history files.
#pragma once

namespace vorn {

class App;

void ShowMailHistory(App& app);
void ShowInboundHistory(App& app);
void ShowOutboundHistory(App& app);

}  // namespace vorn
