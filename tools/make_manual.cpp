// Writes the player's manual, Data/Web/Manual.pdf, that the information screen's
// "Manual" button opens: a few pages of plain text in the PDF's built-in Helvetica,
// written by hand as PDF 1.4 (no library), the same bytes on every run.

#include <cstdio>
#include <string>
#include <vector>

#ifndef OZ_DATA_WEB
// This default is relative to the working directory and a build may define its own. Either must
// end in a slash, because main appends the file name directly.
#define OZ_DATA_WEB "Data/Web/"
#endif

namespace {

/// A heading and its paragraphs.
struct Section {
    const char* mHeading;
    std::vector<const char*> mParagraphs;
};

// Sections print in this order, and the first one is set as the title. The bytes go into the PDF
// unchanged apart from escaping, so the text has to stay within the fonts' WinAnsi encoding.
const Section kManual[] = {
    {"Zubble: the player's manual",
     {"Zubble is a physics game of bouncing, sticking and swinging. You launch a zubble, a round and springy "
      "creature, through side-on levels full of rails, hands, springs, blocks and enemies, and bring it to the "
      "exit rail at the end of each level."}},
    {"Aiming and launching",
     {"Touch the zubble (or press the mouse button on it), drag away from it, and let go. The zubble flies the "
      "other way: the further you drag, the harder it goes.",
      "In the air the zubble bounces off walls and sticks to what it can hold on to. Touch a rail to ride it, "
      "grab a hand to swing, and land on a spring to be thrown on. When the zubble rests, aim again.",
      "Checkpoints keep your progress: when the zubble is caught, it comes back at the last checkpoint it "
      "passed. The pause button stops the game and offers to resume, restart or leave the level."}},
    {"Worlds and levels",
     {"The levels are grouped in worlds: the Meadow, the Caves, the Desert, the Sky and the Castle. Each world "
      "opens once you finish the last level of the one before it, and each level opens once you pass the one "
      "before it. Pick a world and a level from the world screen after pressing Play."}},
    {"Stamps",
     {"Every level has three objectives, such as collecting a number of coins or brains, finishing in time, "
      "destroying enemies or staying unseen. Each objective you meet earns the level a stamp, kept for good "
      "even when a later run misses it. Stamps open new zubbles to play with."}},
    {"Bone medals and treasures",
     {"Coins are scored against each level's par: collect enough of them and the level wins a bone medal. "
      "Bone medals open the head-to-head arenas. Each level also hides three treasures; the world's "
      "treasure screen shows the ones you have found."}},
    {"Difficulties",
     {"Casual has gentle enemies and slower chases, for a relaxed bounce. Normal is the game as it is meant to "
      "be played. On Hardcore one hit and you are bones, and every enemy is out for you. Choose the difficulty "
      "in the options; you can change it at any time, and a level that stops you too often offers to be "
      "skipped."}},
    {"Head to head",
     {"Two players share one screen. Each picks a zubble and the arena is chosen; both launch at the same time "
      "by touching their own zubble. Reaching the exit earns a bonus, and the round's result names the "
      "winner."}},
    {"Zubbles, awards and options",
     {"New zubbles join you as you earn stamps and pass certain levels, and the chest game gives more. Awards "
      "(achievements) mark coins, gems, brains, head shots, broken blocks and finished worlds. The options hold "
      "the sound and music volumes, the announcements, the language, the graphics quality, the player slots "
      "and the backup of your progress."}},
};

constexpr double kPageWidth = 595.0; // A4, points
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 64.0;
// The margins leave 595 - 2 * 64 = 467 points, about 5.6 points a character at 84 columns. Widths
// are never measured, so a larger body size or margin needs a smaller count here.
constexpr size_t kColumns = 84; // characters a line of 11 point Helvetica holds, on average

struct Line {
    std::string mText;
    double mSize;
    // Extra space above the line, in points, added to its own height.
    double mGapBefore;
};

// Fills lines greedily, breaking only at spaces. A word longer than `columns` is not split but
// gets a line of its own, and empty text gives no lines.
std::vector<std::string> Wrap(const std::string& text, size_t columns)
{
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        // The 1 is the joining space: with 84 columns, an 80-character line still takes a 3-letter
        // word (84), while a 4-letter word (85) starts a new line.
        if (!line.empty() && line.size() + 1 + word.size() > columns) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        // After the last word this passes the end of the text, which ends the loop.
        start = end + 1;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// Parentheses delimit a PDF string and the backslash is its escape character, so each of them
// needs a backslash in front to be printed as text.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

/// The content streams of the pages.
std::vector<std::string> LayOut()
{
    std::vector<Line> lines;
    bool first = true;
    for (const Section& section : kManual) {
        // Headings skip Wrap, so each must fit the page width on one line at its size.
        lines.push_back({section.mHeading, first ? 20.0 : 14.0, first ? 0.0 : 12.0});
        first = false;
        for (const char* paragraph : section.mParagraphs) {
            bool firstLine = true;
            for (const std::string& text : Wrap(paragraph, kColumns)) {
                lines.push_back({text, 11.0, firstLine ? 6.0 : 0.0});
                firstLine = false;
            }
        }
    }
    std::vector<std::string> pages;
    std::string page;
    // PDF coordinates start at the bottom left, so the layout begins at 842 - 64 = 778 and y
    // decreases down the page.
    double y = kPageHeight - kMargin;
    for (const Line& line : lines) {
        // A body line takes 11 * 1.35 = 14.85 points, or 20.85 when it opens a paragraph.
        const double step = line.mSize * 1.35 + line.mGapBefore;
        // The test for an empty page keeps a line taller than the page from producing a blank one.
        if (y - step < kMargin && !page.empty()) {
            pages.push_back(page);
            page.clear();
            y = kPageHeight - kMargin;
        }
        y -= step;
        // Only the short operator prefix goes through this fixed buffer; the text is appended as a
        // string, so its length doesn't matter here.
        char head[96];
        // BT resets the text position, so each Td is measured from the page's origin, not from the
        // previous line. Sizes above 11 select F2, the bold font in main's page resources.
        snprintf(head, sizeof(head), "BT /F%d %.0f Tf %.1f %.1f Td (", line.mSize > 11.0 ? 2 : 1, line.mSize, kMargin,
                 y);
        page += head + Escaped(line.mText) + ") Tj ET\n";
    }
    if (!page.empty()) {
        pages.push_back(page);
    }
    return pages;
}

} // namespace

int main()
{
    const std::vector<std::string> pages = LayOut();
    // Objects: 1 catalog, 2 page tree, 3 and 4 the fonts, then a page and its content per page.
    std::vector<std::string> objects;
    // An object's number is its index plus one, and the references are written as literal numbers,
    // so inserting or reordering objects means renumbering them.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Page i is object 5 + 2i and its content 6 + 2i, so two pages give "5 0 R 7 0 R".
        kids += (i == 0 ? "" : " ") + std::to_string(5 + 2 * i) + " 0 R";
    }
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>");
    for (size_t i = 0; i < pages.size(); ++i) {
        char box[64];
        snprintf(box, sizeof(box), "[0 0 %.0f %.0f]", kPageWidth, kPageHeight);
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) +
                          " /Resources << /Font << /F1 3 0 R /F2 4 0 R >> >> /Contents " + std::to_string(6 + 2 * i) +
                          " 0 R >>");
        // Length counts the stream's bytes, including the newline that ends the last text line and
        // puts "endstream" on its own line.
        objects.push_back("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] + "endstream");
    }

    // The bytes above 127 in the second line mark the file as binary for tools that would
    // otherwise treat it as text.
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it points at the object's first byte, as the
        // cross-reference table requires.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // Entry 0 is the head of the free list, hence one more entry than there are objects.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char entry[24];
        // Each entry must be exactly 20 bytes, which is why a space stands before the newline.
        snprintf(entry, sizeof(entry), "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";

    const std::string path = std::string(OZ_DATA_WEB) + "Manual.pdf";
    // Binary mode prevents newline translation, which would shift every recorded offset.
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(pdf.data(), 1, pdf.size(), file) != pdf.size()) {
        fprintf(stderr, "make_manual: cannot write %s\n", path.c_str());
        if (file != nullptr) {
            fclose(file);
        }
        return 1;
    }
    // Buffered data may only reach the disk here, so a failed close also counts as a failed write.
    if (fclose(file) != 0) {
        fprintf(stderr, "make_manual: cannot write %s\n", path.c_str());
        return 1;
    }
    printf("manual written to %s (%zu pages)\n", path.c_str(), pages.size());
    return 0;
}
