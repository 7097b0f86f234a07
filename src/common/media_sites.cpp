/*
 * Maps a link to a row of a fixed table of media sites by its host name. Each site keeps its
 * domains in its own constexpr array, and kSites joins each array with a key and two display
 * names; site_table exposes that table as a span. lookup_site calls url_host to pull a lower-cased
 * host out of the link. It then walks the rows in order and returns the first whose domain equals
 * the host or is a dot-bounded suffix of it, so row order decides which site wins when two could
 * match.
 */
#include "common/media_sites.h"

#include <array>

#include "common/text.h"

namespace voxloom {
namespace {

using namespace std::string_view_literals;

constexpr std::array kYoutube{"youtube.com"sv, "youtu.be"sv, "youtube-nocookie.com"sv, "youtubekids.com"sv};
constexpr std::array kFacebook{"facebook.com"sv, "fb.watch"sv, "fb.com"sv};
constexpr std::array kInstagram{"instagram.com"sv};
constexpr std::array kTiktok{"tiktok.com"sv};
constexpr std::array kNetflix{"netflix.com"sv};
constexpr std::array kX{"x.com"sv, "twitter.com"sv};
constexpr std::array kTwitch{"twitch.tv"sv};
constexpr std::array kVimeo{"vimeo.com"sv};
constexpr std::array kDailymotion{"dailymotion.com"sv, "dai.ly"sv};
constexpr std::array kBilibili{"bilibili.com"sv, "b23.tv"sv, "bilibili.tv"sv};
constexpr std::array kDouyin{"douyin.com"sv, "iesdouyin.com"sv};
constexpr std::array kKuaishou{"kuaishou.com"sv, "gifshow.com"sv, "chenzhongtech.com"sv};
constexpr std::array kYouku{"youku.com"sv, "tudou.com"sv};
constexpr std::array kIqiyi{"iqiyi.com"sv, "iq.com"sv};
// These entries are subdomains, not whole registrable domains, so only hosts under that subdomain
// match; other hosts of the parent domain find no row.
constexpr std::array kQqvideo{"v.qq.com"sv, "video.qq.com"sv};
constexpr std::array kMgtv{"mgtv.com"sv};
constexpr std::array kIxigua{"ixigua.com"sv};
constexpr std::array kXiaohongshu{"xiaohongshu.com"sv, "xhslink.com"sv};
constexpr std::array kWeibo{"weibo.com"sv, "weibo.cn"sv, "t.cn"sv};
constexpr std::array kAcfun{"acfun.cn"sv};
constexpr std::array kHaokan{"haokan.baidu.com"sv};
constexpr std::array kSohu{"tv.sohu.com"sv, "film.sohu.com"sv};
constexpr std::array kPptv{"pptv.com"sv};
constexpr std::array kCctv{"cctv.com"sv, "cctv.cn"sv, "cntv.cn"sv, "yangshipin.cn"sv};
constexpr std::array kNeteaseMusic{"music.163.com"sv, "163cn.tv"sv};
constexpr std::array kXimalaya{"ximalaya.com"sv};
constexpr std::array kLizhi{"lizhi.fm"sv};
constexpr std::array kQingting{"qingting.fm"sv, "qtfm.cn"sv};
constexpr std::array kDouyu{"douyu.com"sv, "douyutv.com"sv};
constexpr std::array kHuya{"huya.com"sv};
constexpr std::array kSoundcloud{"soundcloud.com"sv};
constexpr std::array kBandcamp{"bandcamp.com"sv};
constexpr std::array kSpotify{"spotify.com"sv, "spotify.link"sv};
constexpr std::array kRumble{"rumble.com"sv};
constexpr std::array kKick{"kick.com"sv};
constexpr std::array kOdysee{"odysee.com"sv, "lbry.tv"sv};
constexpr std::array kBitchute{"bitchute.com"sv};
constexpr std::array kReddit{"reddit.com"sv, "redd.it"sv, "redditmedia.com"sv};
constexpr std::array kTed{"ted.com"sv};
constexpr std::array kBbc{"bbc.co.uk"sv, "bbc.com"sv};
constexpr std::array kNiconico{"nicovideo.jp"sv, "nico.ms"sv};
constexpr std::array kNaver{"tv.naver.com"sv, "naver.me"sv};
constexpr std::array kKakao{"tv.kakao.com"sv, "play-tv.kakao.com"sv};
constexpr std::array kVk{"vk.com"sv, "vkvideo.ru"sv};
constexpr std::array kOk{"ok.ru"sv};
constexpr std::array kArchive{"archive.org"sv};

// The 46 must equal the number of rows. More initialisers than the size fail to compile, and fewer
// leave trailing rows value-initialised with no domains, so those rows never match. Each row's
// span points into a static array above, so copies of a row stay valid for the whole program.
constexpr std::array<SiteInfo, 46> kSites{{
    {"youtube", "YouTube", "YouTube", kYoutube},
    {"facebook", "Facebook", "Facebook", kFacebook},
    {"instagram", "Instagram", "Instagram", kInstagram},
    {"tiktok", "TikTok（抖音国际版）", "TikTok", kTiktok},
    {"netflix", "Netflix（奈飞）", "Netflix", kNetflix},
    {"x", "X（原 Twitter）", "X (Twitter)", kX},
    {"twitch", "Twitch", "Twitch", kTwitch},
    {"vimeo", "Vimeo", "Vimeo", kVimeo},
    {"dailymotion", "Dailymotion", "Dailymotion", kDailymotion},
    {"bilibili", "B站（哔哩哔哩）", "Bilibili", kBilibili},
    {"douyin", "抖音", "Douyin", kDouyin},
    {"kuaishou", "快手", "Kuaishou", kKuaishou},
    {"youku", "优酷", "Youku", kYouku},
    {"iqiyi", "爱奇艺", "iQIYI", kIqiyi},
    {"qqvideo", "腾讯视频", "Tencent Video", kQqvideo},
    {"mgtv", "芒果TV", "Mango TV", kMgtv},
    {"ixigua", "西瓜视频", "Xigua Video", kIxigua},
    {"xiaohongshu", "小红书", "Xiaohongshu (RED)", kXiaohongshu},
    {"weibo", "微博", "Weibo", kWeibo},
    {"acfun", "AcFun", "AcFun", kAcfun},
    {"haokan", "好看视频", "Haokan", kHaokan},
    {"sohu", "搜狐视频", "Sohu Video", kSohu},
    {"pptv", "PP视频", "PPTV", kPptv},
    {"cctv", "央视网 / 央视频", "CCTV / Yangshipin", kCctv},
    {"netease_music", "网易云音乐", "NetEase Cloud Music", kNeteaseMusic},
    {"ximalaya", "喜马拉雅", "Ximalaya", kXimalaya},
    {"lizhi", "荔枝FM", "Lizhi FM", kLizhi},
    {"qingting", "蜻蜓FM", "Qingting FM", kQingting},
    {"douyu", "斗鱼", "Douyu", kDouyu},
    {"huya", "虎牙", "Huya", kHuya},
    {"soundcloud", "SoundCloud", "SoundCloud", kSoundcloud},
    {"bandcamp", "Bandcamp", "Bandcamp", kBandcamp},
    {"spotify", "Spotify", "Spotify", kSpotify},
    {"rumble", "Rumble", "Rumble", kRumble},
    {"kick", "Kick", "Kick", kKick},
    {"odysee", "Odysee", "Odysee", kOdysee},
    {"bitchute", "BitChute", "BitChute", kBitchute},
    {"reddit", "Reddit", "Reddit", kReddit},
    {"ted", "TED", "TED", kTed},
    {"bbc", "BBC iPlayer", "BBC iPlayer", kBbc},
    {"niconico", "Niconico（ニコニコ）", "Niconico", kNiconico},
    {"naver", "Naver TV", "Naver TV", kNaver},
    {"kakao", "KakaoTV", "KakaoTV", kKakao},
    {"vk", "VK", "VK", kVk},
    {"ok", "OK.ru", "OK.ru", kOk},
    {"archive", "Internet Archive", "Internet Archive", kArchive},
}};

bool host_matches(std::string_view host, std::string_view domain) {
    if (host == domain) return true;
    return host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

// The span views the static table directly and needs no copy.
std::span<const SiteInfo> site_table() { return kSites; }

std::string url_host(std::string_view link) {
    std::string_view rest = text::trim(link);
    if (const auto scheme_end = rest.find("://"); scheme_end != std::string_view::npos) {
        rest.remove_prefix(scheme_end + 3);
    } else {
        while (rest.starts_with("//")) rest.remove_prefix(2);
    }
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // The '@' search runs only after the path, query and fragment are cut off, so an '@' inside
    // them is never taken for user information.
    if (const auto at = rest.rfind('@'); at != std::string_view::npos) rest.remove_prefix(at + 1);
    rest = rest.substr(0, rest.find(':'));
    return text::ascii_lower(rest);
}

std::optional<SiteInfo> lookup_site(std::string_view link) {
    const std::string host = url_host(link);
    if (host.empty()) return std::nullopt;
    // Rows are tried in table order and domains in row order; the first match returns a copy of
    // the row, whose views still point into the static arrays.
    for (const SiteInfo& site : kSites) {
        for (std::string_view domain : site.domains) {
            if (host_matches(host, domain)) return site;
        }
    }
    return std::nullopt;
}

}  // namespace voxloom
