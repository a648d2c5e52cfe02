// The TM-30 colour evaluation samples on the 1-nm grid and the display colours that the lighting
// graphs give each sample and each hue bin.
#include "colour/ReferenceBuilders.h"
#include "colour/ReferenceTables.h"

#include <array>
#include <cstdint>

namespace kv {

namespace {

struct DisplayColour {
    std::int64_t red, green, blue;
};

// Display colour of each colour evaluation sample, CES01 first (0-255 per component).
constexpr std::array<DisplayColour, kTM30Samples> kSampleColours{{
    {241, 188, 204}, // CES01
    {202,  97, 130}, // CES02
    { 88,  61,  67}, // CES03
    {205, 134, 144}, // CES04
    {172,  65,  86}, // CES05
    {145,  96,  98}, // CES06
    {146,  56,  67}, // CES07
    {139,  60,  68}, // CES08
    { 68,  64,  64}, // CES09
    {250, 128, 111}, // CES10
    {194,  87,  70}, // CES11
    {218,  97,  76}, // CES12
    {130,  79,  60}, // CES13
    {187, 167, 158}, // CES14
    {193, 153, 136}, // CES15
    {140,  90,  63}, // CES16
    {144,  95,  65}, // CES17
    {152, 116,  92}, // CES18
    {210, 145,  88}, // CES19
    {207, 127,  48}, // CES20
    {255, 179,  95}, // CES21
    {239, 161,  74}, // CES22
    {240, 222, 188}, // CES23
    {255, 212, 133}, // CES24
    {208, 151,  36}, // CES25
    {255, 208, 106}, // CES26
    {181, 171, 129}, // CES27
    {101,  94,  59}, // CES28
    {234, 208, 100}, // CES29
    {157, 147, 100}, // CES30
    {235, 216, 105}, // CES31
    {195, 176,  56}, // CES32
    {229, 222, 155}, // CES33
    {153, 144,  48}, // CES34
    { 98,  97,  61}, // CES35
    {193, 193, 174}, // CES36
    {109, 112,  62}, // CES37
    {209, 214, 160}, // CES38
    { 77,  82,  67}, // CES39
    {107, 118,  83}, // CES40
    {210, 220, 194}, // CES41
    {135, 178,  61}, // CES42
    {142, 190,  65}, // CES43
    { 64,  66,  63}, // CES44
    {101, 151,  76}, // CES45
    {130, 168, 110}, // CES46
    {145, 173, 134}, // CES47
    {144, 204, 141}, // CES48
    { 73, 119,  72}, // CES49
    { 87, 139, 106}, // CES50
    {101, 147, 119}, // CES51
    { 44, 110,  75}, // CES52
    {  0, 140,  99}, // CES53
    {181, 225, 212}, // CES54
    {164, 217, 204}, // CES55
    { 60, 195, 171}, // CES56
    {  0, 160, 137}, // CES57
    {  0, 150, 133}, // CES58
    {179, 224, 217}, // CES59
    {204, 220, 220}, // CES60
    {152, 192, 191}, // CES61
    {144, 158, 160}, // CES62
    { 75,  79,  80}, // CES63
    {  0, 158, 167}, // CES64
    { 53, 100, 107}, // CES65
    {  0, 119, 136}, // CES66
    {  0, 127, 148}, // CES67
    {102, 159, 177}, // CES68
    {104, 125, 136}, // CES69
    {117, 182, 218}, // CES70
    { 36,  86, 116}, // CES71
    {169, 184, 194}, // CES72
    { 52, 144, 195}, // CES73
    { 62,  65,  68}, // CES74
    { 44,  79, 114}, // CES75
    { 58, 111, 183}, // CES76
    { 75, 103, 145}, // CES77
    { 62, 100, 171}, // CES78
    {159, 173, 212}, // CES79
    {145, 147, 199}, // CES80
    { 98,  89, 156}, // CES81
    {211, 211, 229}, // CES82
    {172, 165, 202}, // CES83
    { 65,  62,  72}, // CES84
    { 96,  88, 112}, // CES85
    {159, 139, 198}, // CES86
    {103,  73, 130}, // CES87
    {166, 122, 180}, // CES88
    {106,  68, 114}, // CES89
    {125,  75, 130}, // CES90
    {195, 190, 195}, // CES91
    {146, 115, 144}, // CES92
    {173, 144, 169}, // CES93
    {117,  67, 104}, // CES94
    {190, 146, 176}, // CES95
    {214, 168, 197}, // CES96
    {157,  89, 126}, // CES97
    {205, 106, 150}, // CES98
    {173,  76, 120}, // CES99
}};

// Display colour of each of the 16 hue bins, bin 1 first.
constexpr std::array<DisplayColour, kTM30HueBins> kHueBinColours{{
    {163,  92,  96}, // bin 1
    {204, 118,  94}, // bin 2
    {204, 129,  69}, // bin 3
    {216, 172,  98}, // bin 4
    {172, 153,  89}, // bin 5
    {145, 158,  93}, // bin 6
    {102, 139,  94}, // bin 7
    { 97, 178, 144}, // bin 8
    {123, 186, 166}, // bin 9
    { 41, 122, 126}, // bin 10
    { 85, 120, 141}, // bin 11
    {112, 138, 178}, // bin 12
    {152, 140, 170}, // bin 13
    {115,  88, 119}, // bin 14
    {143, 102, 130}, // bin 15
    {186, 122, 142}, // bin 16
}};

template <std::size_t N>
void SplitColours(const std::array<DisplayColour, N>& colours, std::array<std::int64_t, N>& red,
                  std::array<std::int64_t, N>& green, std::array<std::int64_t, N>& blue)
{
    for (std::size_t i = 0; i < N; ++i) {
        red[i] = colours[i].red;
        green[i] = colours[i].green;
        blue[i] = colours[i].blue;
    }
}

} // namespace

void BuildTM30Tables()
{
    // ANSI/IES TM-30-20 colour evaluation samples (the CIE 224:2017 set) at 5 nm.
    const refdata::CsvTable& ces = refdata::tm30_ces01_99_5nm;
    RequireTable(ces, k5nmCount, kTM30Samples, 5);

    ReferenceTableStorage& s = WritableReferenceTables();
    SplitColours(kSampleColours, s.tm30CESRed, s.tm30CESGreen, s.tm30CESBlue);
    SplitColours(kHueBinColours, s.tm30HueBinRed, s.tm30HueBinGreen, s.tm30HueBinBlue);

    // The 1-nm rows are the Sprague interpolation (CIE 167:2005) of the 5-nm samples, not CIE's own
    // 1-nm table, which differs between the 5-nm points.
    SpragueRowsFrom5nm(ces, s.tm30CESReflectance, "interpolation of a colour evaluation sample failed");
}

} // namespace kv
