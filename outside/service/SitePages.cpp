/*
 * Builds two complete HTML pages as strings, a fixed help page and a download page filled from the
 * options. Both pass through Page, which supplies the shared head, style and frame.
 */
#include "SitePages.h"

namespace {

// Works one character at a time on the source text, so the ampersands it writes are not escaped
// again: "a<b" becomes "a&lt;b". The bytes of UTF-8 characters pass through unchanged.
std::string Escaped(const std::string& text) {
    std::string html;
    for (char c : text) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        case '\'': html += "&#39;"; break;
        default: html += c;
        }
    }
    return html;
}

// Title and body are inserted as they are, because the body carries markup. Callers have to escape
// any text that is not their own.
std::string Page(const std::string& title, const std::string& body) {
    return R"(<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>)" + title + R"( - Vomicam</title>
<style>
body { margin: 0; background: #171a21; color: #e6e8ee; font-family: "WenQuanYi Micro Hei", "Noto Sans CJK SC", sans-serif; }
main { max-width: 640px; margin: 48px auto; padding: 0 24px; line-height: 1.7; }
h1 { font-size: 26px; border-bottom: 3px solid #f0553a; display: inline-block; padding-bottom: 4px; }
li { margin: 8px 0; }
.dim { color: #8a909c; }
code { background: #232833; padding: 1px 6px; border-radius: 4px; }
</style>
</head>
<body>
<main>
)" + body + R"(
</main>
</body>
</html>
)";
}

}  // namespace

std::string BlackScreenHelpPage() {
    return Page("录制的是黑屏", R"(<h1>录制的是黑屏？</h1>
<p>Vomi 里只有一片黑色，通常是录制程序看不到游戏画面。请依次检查：</p>
<ol>
<li>游戏请使用<strong>窗口模式</strong>或<strong>无边框窗口模式</strong>，全屏独占模式下录制程序拿不到画面。</li>
<li>录制程序 <code>KestroSr</code> 要和 Vomicam 在同一个桌面会话里运行，不要用别的用户身份启动它。</li>
<li>录制程序从 X 显示（<code>DISPLAY</code>）读取画面。在 Wayland 桌面上它只能看到通过 XWayland 运行的窗口，请让游戏通过 XWayland 运行，或者登录 X11 会话。</li>
<li>关闭会遮挡游戏的叠加层（录屏、聊天、性能监视工具），然后重新开始一局。</li>
</ol>
<p>还是黑屏？重新启动 Vomicam，它会同时重新启动录制程序。</p>
<p class="dim">Vomicam · 精彩时刻 一键留存</p>)");
}

std::string DownloadPage(const StandInOptions& options) {
    // The version and description come from the options, so they are escaped before they join the
    // literal markup.
    return Page("下载", "<h1>下载 Vomicam " + Escaped(options.newestVersion) + "</h1>\n<p>" +
                            Escaped(options.versionDescription) + R"(</p>
<p>安装新版本前请先关闭正在运行的 Vomicam。你的设置、登录信息和还没上传的 Vomi 都会保留。</p>
<p class="dim">这里是测试用的站点，不提供安装包。</p>)");
}
