// The four range histograms: callers, messages, downloads and uploads, with
// the caller's own row highlighted.
#pragma once

namespace vorn {

class App;

void ShowCallerStatistics(App& app);
void ShowMessageStatistics(App& app);
void ShowDownloadStatistics(App& app);
void ShowUploadStatistics(App& app);

}  // namespace vorn
