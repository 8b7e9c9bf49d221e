/*
 * Builds the program's user guide as one self-contained HTML page and shows it. userGuideHtml
 * appends fixed prose sections in turn to a single QString. It then adds a models section
 * generated from modelCatalogue(), with field labels looked up in each model's DialogTable, so the
 * parameter tables follow the catalogue the program is built with. The anchor ids written by the
 * section helpers must match the contents list and the cross-links inside the prose. openUserGuide
 * first passes the guide file beside the executable to modalSeam(), and only when that returns
 * false falls back to showUserGuideWindow, which reuses or creates one QTextBrowser window holding
 * the file or, failing that, the freshly generated page.
 */
#include "ui/UserGuide.h"

#include "materials/Catalogue.h"
#include "ui/DialogTable.h"
#include "ui/ModalSeam.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTextBrowser>

#include <string_view>

namespace looplab {

namespace {

// Converts a byte view to a QString as UTF-8. The length is passed explicitly, so the view need
// not be null-terminated and is cut exactly at its size; an empty view gives an empty string.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Every catalogue or dialog string placed in the page goes through here, so characters such as <,
// > and & in that text cannot break the surrounding markup.
QString esc(std::string_view s) {
    return text(s).toHtmlEscaped();
}

// Finds the definition-dialog label of a parameter, for showing next to the catalogue's
// description. The result is already HTML-escaped. An empty result means there is no label to
// show: the table is null, no field names the parameter, or the label is empty after cleaning.
QString parameterMeaning(const DialogTable* table, std::string_view parameter) {
    if (table == nullptr) {
        return QString();
    }
    // Linear scan in which the first field whose parameter name matches exactly wins, so a later
    // field with the same parameter is never used.
    for (const DialogField& field : table->fields) {
        if (field.parameter == parameter) {
            // Dialog labels can end in a colon for the form layout; the colon is stripped so the
            // guide can quote the label as a plain phrase.
            QString label = text(field.label).trimmed();
            // Loops because colons and blanks may alternate. For example, "Yield stress : :" chops
            // to "Yield stress :", trims, then chops again to "Yield stress". A label made only of
            // colons ends empty, which the caller treats as no label.
            while (label.endsWith(':')) {
                label.chop(1);
                label = label.trimmed();
            }
            // Escaping happens only after the colon stripping, so the endsWith test sees the raw
            // text rather than an entity.
            return label.toHtmlEscaped();
        }
    }
    return QString();
}

// Builds the fragment id of a model's section. The summary table's links and the section ids both
// come from here, so they stay identical: a class named Steel01 gives the section id
// "model-Steel01", linked as "#model-Steel01".
QString modelAnchor(std::string_view className) {
    return "model-" + text(className);
}

const char* const styleSheet = R"(
  :root { --ink: #1d2733; --muted: #5b6673; --line: #d5dbe2; --accent: #1f5fa8;
          --panel: #f4f6f9; }
  * { box-sizing: border-box; }
  body { margin: 0; color: var(--ink); background: #fff;
         font: 15px/1.55 "Segoe UI", "Noto Sans", "DejaVu Sans", Helvetica, Arial, sans-serif; }
  header { background: linear-gradient(#eaeaea, #fff); border-bottom: 1px solid var(--line);
           padding: 28px 0 18px; }
  header h1 { margin: 0; font-size: 30px; }
  header p { margin: 4px 0 0; color: var(--muted); }
  main, header > div { max-width: 960px; margin: 0 auto; padding: 0 24px; }
  nav { background: var(--panel); border: 1px solid var(--line); border-radius: 6px;
        padding: 10px 18px; margin: 22px 0; }
  nav ol { margin: 6px 0; padding-left: 22px; columns: 2; }
  h2 { margin-top: 38px; padding-bottom: 4px; border-bottom: 2px solid var(--line); }
  h3 { margin-top: 28px; }
  a { color: var(--accent); }
  code, kbd, pre { font-family: "DejaVu Sans Mono", Consolas, monospace; font-size: 13.5px; }
  code { background: var(--panel); padding: 1px 4px; border-radius: 3px; }
  pre { background: var(--panel); border: 1px solid var(--line); border-radius: 6px;
        padding: 10px 14px; overflow-x: auto; }
  table { border-collapse: collapse; margin: 10px 0 6px; }
  th, td { border: 1px solid var(--line); padding: 4px 10px; text-align: left;
           vertical-align: top; }
  th { background: var(--panel); }
  td.num { text-align: right; font-family: "DejaVu Sans Mono", Consolas, monospace; }
  .model { border-left: 4px solid var(--accent); padding-left: 14px; }
  .note { color: var(--muted); }
  footer { max-width: 960px; margin: 40px auto 30px; padding: 0 24px; color: var(--muted);
           font-size: 13px; }
)";

// Each appendX helper adds one fixed section to the page being built. Its h2 id is the target of
// the matching link in the contents list written by userGuideHtml, so renaming an id means
// changing that link too.
void appendIntroduction(QString& h) {
    // This section links to "#sessions", an id written by appendWorkflow, so both sections must
    // stay in the same page for the link to work.
    h += R"(
<h2 id="about">What LoopLab is</h2>
<p>LoopLab is a desktop tool that shows how one-dimensional (uniaxial) material models of
steel and concrete answer an imposed deformation history. You define named materials from a
catalogue of fourteen models, import a strain history from a text file, and LoopLab drives
every checked material through the history step by step, from the state its reset gives it.
The stress&ndash;strain loops are drawn in a chart, can be replayed step by step in the
animation window, and can be saved as a comma-separated file. The same computation runs without
windows in the batch tool <code>looplab-batch</code>.</p>
<p>Strains, stresses and moduli are plain numbers in whatever consistent units you type in.
<strong>Compression is negative</strong>: compressive strains and stresses are negative numbers.
<strong>Save Session</strong> keeps the materials, the history and the view in a
<code>.looplab</code> file; <strong>Open Session</strong> brings them back
(<a href="#sessions">below</a>).</p>
)";
}

// Appends the step-by-step workflow section. It also carries the "sessions" id that the
// introduction links to, and it links on to the history and CSV sections.
void appendWorkflow(QString& h) {
    // The raw string literal keeps the HTML exactly as typed, quotes and entities included; no
    // escaping is applied to any of it.
    h += R"(
<h2 id="workflow">Working with LoopLab</h2>
<h3>1. Define materials</h3>
<p>Press <strong>Material Manager</strong> (<kbd>Ctrl+M</kbd>). Pick a <em>Material Class</em> and a
<em>Material Type</em> and press <strong>Add Material</strong>: the definition dialog of that
model opens with every parameter preset to its default. Give the material a name, change the
parameters and press <strong>Add</strong>. Names must be unique (exactly, case-sensitive, after
removing surrounding blanks); a repeated name is refused with
&ldquo;Duplicate Material Name!&rdquo;. A number that does not convert is reported as
&ldquo;'&hellip;' is not a valid floating point value&rdquo;; values that would make a model
divide by zero are refused with a message naming the parameter. Every material you add appears
in the manager's list and in the main window's <strong>Tested Materials</strong> list as
<code>NAME&nbsp;&nbsp;(Type)</code>; resting the mouse on an entry lists its parameters, and the
manager shows the selected material's parameters under <strong>Details</strong>.</p>
<p><strong>Edit&hellip;</strong> opens the material's definition dialog filled with its values;
<strong>OK</strong> replaces it in the same place, checked or not as it was (a new name must not
be another material's). <strong>Duplicate&hellip;</strong> opens the dialog filled and named
<code>NAME-2</code> (the next free number). <strong>Remove</strong> asks, then removes the one
material. All three are buttons in the manager and items of both lists' context menus; a
double-click on an entry edits it, and <kbd>Delete</kbd> removes it. A changed material's loop
is computed again at once over the plotted history, a removed one's leaves the chart.
<strong>Clear All</strong> in the manager asks, then removes every material and empties the
loop chart.</p>

<h3>2. Import a deformation history</h3>
<p>Press <strong>Import Deformation History</strong> (also in the <em>File</em> menu, or
<kbd>Ctrl+O</kbd>), or drop one history file on the main window. A box
asks for the <em>First Line of Data</em>: lines above it are skipped, so a file may carry
header lines. Cancelling the box reads from line 1. Then choose the file. The history chart
shows the values against the step number, with a marker on the first step. The format is
described <a href="#history">below</a>.</p>
<p><strong>Generate Deformation History&hellip;</strong> (<em>File</em> menu) builds a history
without a file and installs it as an import would. A <em>cyclic protocol</em> runs through a
list of amplitudes (peak strains, separated by blanks or semicolons), each for the given number
of cycles, with the given number of steps from 0 to a peak; a cycle goes 0, +A, 0, &minus;A, 0,
or only to &minus;A (<em>compression only</em>) or only to +A (<em>tension only</em>). A
<em>monotonic ramp</em> goes from 0 to the target strain in equal steps. Every generated history
starts with strain 0. <em>Save As&hellip;</em> writes it as a history file (one number per
line, no header) that Import reads back to exactly the same values. Nothing is replaced until
you press OK.</p>

<h3>3. Check the materials to test</h3>
<p>Tick the materials in <strong>Tested Materials</strong>. The list's context menu offers
<em>Select All</em> (<kbd>Ctrl+A</kbd>) and <em>Invert Selection</em>, and
<em>Edit&hellip;</em>, <em>Duplicate&hellip;</em> and <em>Remove</em> for the entry under the
mouse.</p>

<h3>4. Plot Loops</h3>
<p><strong>Plot Loops</strong> (<kbd>F5</kbd>) resets every checked material, drives it through the whole
history and draws one stress&ndash;strain loop per material, in list order, each with a marker
at its first point. The legend stands in the chart's corner, or right of the plot when it
would cover the loops there. Unticking a loop in the chart's legend hides the loop and its
marker; a double-click shows everything visible in full, hidden loops left out. The
charts' context menus invert the axes (<em>Invert Left Axis</em>, <em>Invert Botttom Axis</em>,
<em>Invert Both Axis</em>) and <em>Reset Default</em> puts them back. Importing another history
does not change the loops on screen until you plot again.</p>

<p><strong>Read-out</strong>: rest the mouse near a loop and a tooltip shows the
material's name, the step number, the strain and the stress of the nearest point; on the
history chart it shows the step and the strain. Hidden loops are left out.</p>
<p><strong>Chart images</strong>: <em>Save Chart Image&hellip;</em> in either chart's context
menu (and in the <em>File</em> menu for the loop chart) saves the chart as it is shown now
&ndash; zoom, inverted axes, hidden loops and legend included &ndash; as a PNG picture of the
size you choose or as a PDF document with vector lines. The file name's extension picks the
format; without <code>.png</code> or <code>.pdf</code> the picture is saved as PNG.</p>
<p><strong>Copy Loops</strong> (<kbd>Ctrl+C</kbd>, also in the loop chart's context menu) puts
the same table as Save Loops on the clipboard with tabs between the columns (none at the ends
of the lines), so that it pastes into a spreadsheet as columns. A table of more than 50 MB is
not put on the clipboard: Save Loops is offered instead.</p>

<h3>5. Animate</h3>
<p><strong>Animate</strong> opens the animation window beside the main window, which replays
the last plot: at every step the marker of each loop and the marker of the history move to that
step.</p>
<ul>
<li><strong>Animate</strong> starts the replay and turns into <strong>Stop</strong>; after the
last step the replay starts again from the first, until you press Stop.</li>
<li><strong>Animation Speed</strong>: from <em>Slower</em> (100 ms per step) to
<em>Faster</em> (1 ms per step); the initial setting is 20 ms per step.</li>
<li><strong>Current Step</strong>: drag the bar from <em>First</em> to <em>Last</em> to go to a
step; the field at the top shows the step number, counted from 0.</li>
<li><strong>Step Size</strong>: the steps each tick moves on. A new plot starts with the size
that replays it in about 3000 ticks, about a minute at the fastest speed (1 for histories of
up to 3000 steps); the last step is always shown before the replay starts again.</li>
<li><strong>Close</strong> ends the replay. The step is kept: the next animation continues
from it, until the next plot starts again from the first step.</li>
</ul>

<h3>6. Save Loops</h3>
<p><strong>Save Loops</strong> (also in the <em>File</em> menu, or <kbd>Ctrl+S</kbd>) writes the loops of the last
plot, hidden loops included, to a CSV file (&ldquo;Loops.csv&rdquo; unless you choose another
name). The file always gets the extension <code>.csv</code>, whatever extension you type. The
program confirms with &ldquo;Export Done!&rdquo;. The format is described
<a href="#csv">below</a>.</p>

<h3 id="sessions">7. Keep the session</h3>
<p>The <em>File</em> menu keeps your work in a session file (<code>.looplab</code>):
<strong>Save Session</strong> (<kbd>Ctrl+Shift+S</kbd>) and <strong>Save Session As&hellip;</strong>
write every material with its parameters and checked state, the history's values and the
charts' inverted axes; <strong>Open Session&hellip;</strong> and <strong>Open Recent</strong>
(the last five) replace the materials, the history and the view with the file's and draw the
history; press Plot Loops to see the loops. A file that cannot be read is refused with a
message naming the place in it, and nothing changes. <strong>New Session</strong> starts empty.
Before unsaved changes would be lost &ndash; by New Session, Open Session or closing the
window &ndash; you are asked whether to save them. The file dialogs start in the folder you
last used for each kind of file, and the window opens where you left it.</p>
)";
}

// Appends the description of the history text format under the id "history", which the workflow
// section's "below" link targets.
void appendHistoryFormat(QString& h) {
    h += R"(
<h2 id="history">The history file</h2>
<p>A plain text file with one number per line: the total strain (or deformation) of each step,
in order.</p>
<ul>
<li><strong>First line of data</strong>: reading starts at the line number you give (1 for the
first line of the file); the lines above it are skipped unread, so a file may start with
header lines. A number that is not a whole number is refused with
&ldquo;''&hellip;'' is not a valid integer value&rdquo;, and 0 or less with
&ldquo;First Line must be greater than 0!&rdquo;; nothing changes in either case.</li>
<li><strong>Numbers</strong>: an optional sign, digits with the <strong>decimal separator of
your locale</strong> (a point or a comma), and an optional exponent such as
<code>e-3</code>. Blanks, tabs and other control characters around a number are ignored.
Thousands separators are not allowed.</li>
<li><strong>Encoding</strong>: a UTF-8 or UTF-16 byte-order mark at the start of the file is
recognised; otherwise the file is read as 8-bit text.</li>
<li><strong>Line ends</strong>: CR LF, LF or CR. A line break after the last line does not add
an empty line.</li>
<li><strong>End of the data</strong>: reading stops at the first line that is not a number
(an empty line included) and shows
&ldquo;'&hellip;' is not a valid floating point value&rdquo; with that line's text and, below
it, the line number where reading stopped and how many values were read. The numbers above it
form the history. A file that cannot
be opened is reported as &ldquo;Cannot open file &quot;&hellip;&quot;.&rdquo; with the
system's reason.</li>
<li>Each import replaces the previous history completely, even when it reads no number.</li>
</ul>
<p>Example, read from line 3:</p>
<pre>Cyclic test, specimen A
strain
0
0.001
0.002
-0.001
0</pre>
<p>The sample histories in the folder <code>samples</code> beside the program
(<code>steel-cyclic.txt</code>, <code>concrete-compression.txt</code>,
<code>two-header-lines.txt</code>, the last one to be read from line 3) are ready to try; the
file dialogs start there the first time.</p>
)";
}

// Appends the loop-table format under the id "csv", the target of the link in the workflow's Save
// Loops step.
void appendCsvFormat(QString& h) {
    h += R"(
<h2 id="csv">The loop table (CSV)</h2>
<ul>
<li>First line, the header: <code>Disp.,</code> followed by each loop's material name and a
comma.</li>
<li>Then one line per step: the imposed strain and a comma, then each loop's stress and a
comma, loops in chart order. Every value is followed by a comma, so every line ends with
one.</li>
<li>Lines end with CR LF, the last one included; the text is 8-bit, without a byte-order
mark. Names are written as they are, without quotes.</li>
<li>Numbers have at most 15 significant digits, trailing zeros dropped, no decimal separator
for whole values, and your locale's decimal separator. Magnitudes below 0.00001 or with more
than 15 integer digits are written in scientific notation: <code>0.001</code>,
<code>301</code>, <code>1E-6</code>, <code>1.23456789012346E15</code>.</li>
<li>A stress that is not a finite number is written <code>NaN</code>, <code>Inf</code> or
<code>-Inf</code>.</li>
<li>With no loop plotted the file holds only the header <code>Disp.,</code>.</li>
</ul>
<p>Example with two materials S01 and C01 and three steps:</p>
<pre>Disp.,S01,C01,
0.001,200,-3.5,
0.002,300.5,-6.1,
0.003,301.5,-8.4,</pre>
)";
}

// Appends the command-line section under the id "batch"; its exit-status table relies on the num
// cell class from the style sheet.
void appendBatchTool(QString& h) {
    h += R"(
<h2 id="batch">The batch tool</h2>
<p><code>looplab-batch</code> runs the same computation from the command line and writes the
same loop table.</p>
<pre>build/cli/looplab-batch --list
build/cli/looplab-batch --history FILE [--first-line N] \
    --material "TYPE NAME [P1 P2 ...]" [--material ...] [--output FILE] [--tangents]</pre>
<p><code>--list</code> prints every model with its parameters in constructor order and their
default texts. A run
reads the history as the program's Import does (from line 1 unless <code>--first-line</code>
says otherwise), drives the materials in the order given, and writes the loop table exactly as
Save Loops does, to <code>--output</code> (that exact path) or to standard output. Omitted
trailing parameters take their defaults. <code>--tangents</code> adds a
<code>NAME tangent</code> column after each stress column.</p>
<p><code>--session FILE</code> takes the checked materials of a session file, in order, and
its history (<code>--history</code> replaces the history, <code>--material</code> options add
materials after the session's); <code>--save-session FILE</code> writes the session the command
line describes.</p>
<p>Numbers are read and written with the decimal separator of the numeric locale
(<code>LC_ALL</code>, <code>LC_NUMERIC</code>, <code>LANG</code>; <code>LC_ALL=C</code> gives
'.').</p>
<table>
<tr><th>Exit status</th><th>Meaning</th></tr>
<tr><td class="num">0</td><td>done (a history line that stops the reading early is reported on
standard error and the values above it are used)</td></tr>
<tr><td class="num">1</td><td>a bad command line or material definition (unknown type, too
many parameters, a text that does not convert, a duplicate name, a refused parameter)</td></tr>
<tr><td class="num">2</td><td>a history file that cannot be opened or a bad first line</td></tr>
<tr><td class="num">3</td><td>an output file that cannot be written</td></tr>
</table>
<p>Example:</p>
<pre>looplab-batch --history steel-cyclic.txt \
    --material "Steel01 S01" --material "Steel02 S02 350 200000 0.02" --output loops.csv</pre>
)";
}

// Appends two sections, "records" and "calibration", in one call; the contents list in
// userGuideHtml has an entry for each of them.
void appendTestRecords(QString& h) {
    h += R"(
<h2 id="records">Test records</h2>
<p><strong>File &gt; Import Test Record&hellip;</strong> reads a laboratory's column file: a
strain column and a stress (or force) column, with any header lines above the numbers. The
dialog shows the file's first 20 lines as a table and what it found &ndash; the delimiter (tab,
semicolon, comma or blanks), the decimal separator, the first data line and the column names
&ndash; and lets you change each of them, pick the strain and stress columns, and give a scale
factor for each (0.01 for strains in %, 1/area to turn forces into stresses). The line under the
settings says how many rows those settings give, or why they give none. With <em>Use its
strains as the deformation history</em> (on unless you clear it) the record's strains replace
the history exactly as Import does.</p>
<p>The record is drawn in dark grey under the loops, listed in the legend as
<em>Test: FILE</em>, where its check box hides it as for a loop; it stays through Plot Loops
until another record replaces it or <strong>File &gt; Remove Test Record</strong> removes it.
Sessions keep it. While a record is loaded, the <strong>Comparison</strong> table under the loop
chart lists for each loop the RMS of (model stress &minus; test stress) over all steps, the
NRMSE (that RMS divided by the largest test stress in magnitude), the largest difference and its
step &ndash; when the loops were computed on the record's strains; otherwise it says why there is
nothing to compare.</p>
<p><strong>Tools &gt; Loop Metrics&hellip;</strong> (also in the loop chart's context menu)
measures every plotted loop and the record: its reversals (a turn of the strain counts once the
strain has moved back from its extreme by more than the reversal band: 0 for the loops, 0.5 % of
the strain range for the record, both adjustable), the half-cycles between them with their
peak stress and dissipated energy, and the cycles. A chart shows the cumulative energy against
the step for all of them; <em>Export&hellip;</em> writes the table as CSV (the record's rows
under the name <code>TEST</code>).</p>

<h2 id="calibration">Calibration</h2>
<p><strong>Calibrate&hellip;</strong> (the <em>Tools</em> menu, and the context menus of the
Tested Materials list and of the Material Manager) fits chosen parameters of one material to the
test record. It is offered when a record is loaded and the history is the record's strains.</p>
<p><strong>What is minimised</strong>: the RMS of (model stress &minus; test stress) over every
step of the record, each trial driving a fresh copy of the material from its reset through all
the record's strains. A parameter set the model refuses, or one giving a stress that is not a
finite number, counts as worse than any real misfit, so the result is never such a set. The
search is a bounded global search over the ranges with part of the budget (<em>Global search
first</em>), then a local derivative-free polish from its best point; the same settings give the
same result every time.</p>
<p><strong>The ranges</strong>: one row per parameter. Tick <em>Fit</em> for the parameters to
fit; the others keep their <em>Start</em> value. <em>Lower</em> and <em>Upper</em> start at the
catalogue's fitting range (fixed bounds for ratios and exponents, or factors of the start value,
such as 0.5&times; to 2&times; for a strength); both bounds belong to the range and the start value
must lie within them. Whole-number parameters (counts and switches) cannot be fitted. Narrow
ranges that you know from the test make the fit faster and surer; a fitted value that ends on a
bound means the best fit lies outside the range, or the parameter is not what limits the
misfit.</p>
<p><strong>Reading the result</strong>: <em>Run</em> starts the fit; the progress bar counts the
evaluations of the budget and the line under it shows the best NRMSE so far, while the best loop
so far is drawn over the record. <em>Cancel</em> stops the fit and keeps the best point found.
At the end the <em>Fitted</em> column holds the values, and the result line gives the RMS and
the NRMSE before (the start values) and after, the evaluations and the time used, and why the
fit stopped: it <em>converged</em> (the local search could improve no further), the
<em>budget</em> was used up (run again with a larger budget, or from the fitted values), or it
was <em>cancelled</em>. An NRMSE of a few per cent is a close fit; compare it with the scatter of
the measurement itself. <em>Add as New Material</em> defines the fitted material as
<em>NAME-fit</em> (or the next free name), checked, with its loop added to the plot;
<em>Replace NAME</em> gives the material the fitted values. Either way the comparison table
follows. Nothing changes until you choose one of them.</p>
<p><strong>A good fit to one test is not a validation.</strong> The parameters that match one
record match that strain path: other amplitudes, another loading order or another specimen may
need others, and several parameter sets can match one record about equally well. Check the
fitted material against tests it was not fitted to before you rely on it.</p>
)";
}

// The only section built from data: a summary table of every catalogue entry, then one section per
// model with its parameter table. Counts and rows are read from the catalogue at run time, so a
// model or parameter added to the catalogue appears here without touching this code.
void appendModels(QString& h) {
    // Held by reference and walked twice below, so the summary table and the per-model sections
    // list the models in the same order.
    const std::vector<ModelEntry>& catalogue = modelCatalogue();
    h += "\n<h2 id=\"models\">The material models</h2>\n";
    // QString::number of the vector size writes the current model count into the prose.
    h += "<p>The catalogue holds " + QString::number(catalogue.size()) +
         " models. Each table lists the parameters in the order the model takes them, with "
         "the default the definition dialog is preset to (the dialog shows it with your "
         "locale's decimal separator). <em>Integer</em> parameters take whole numbers "
         "only. Resting the mouse on a field of a definition dialog shows the same meaning "
         "and unit role as a tooltip.</p>\n"
         "<p>The unit role says what kind of quantity a parameter is: a <em>stress</em> and a "
         "<em>modulus</em> (stress per unit strain) are typed in your stress unit, a "
         "<em>strain</em> as a plain strain; a <em>ratio</em> relates two quantities of the "
         "model (a slope divided by the elastic modulus, a multiple of the yield strain); "
         "<em>dimensionless</em> marks exponents and shape factors; a <em>count</em> and a "
         "<em>switch</em> are whole numbers.</p>\n";
    h += "<table>\n<tr><th>Model</th><th>Parameters</th></tr>\n";
    // One row per model: a link to its section and, in the right-aligned num cell, how many
    // parameters the model takes.
    for (const ModelEntry& model : catalogue) {
        h += "<tr><td><a href=\"#" + modelAnchor(model.className) + "\">" + esc(model.className) +
             "</a></td><td class=\"num\">" + QString::number(model.parameters.size()) +
             "</td></tr>\n";
    }
    h += "</table>\n";

    for (const ModelEntry& model : catalogue) {
        // May be null. Every use of the table below checks for that, so a model without a dialog
        // table still gets its section, only without the caption line and the field labels.
        const DialogTable* table = dialogTableFor(model.className);
        h += "\n<section class=\"model\" id=\"" + modelAnchor(model.className) + "\">\n";
        h += "<h3>" + esc(model.className) + "</h3>\n";
        // The caption line is written only for a non-empty caption, and the default name is added
        // inside it only when that is non-empty too.
        if (table != nullptr && !table->caption.empty()) {
            h += "<p class=\"note\">Definition dialog: &ldquo;" + esc(table->caption) + "&rdquo;";
            if (!table->defaultName.empty()) {
                h += ", default name &ldquo;" + esc(table->defaultName) + "&rdquo;";
            }
            h += ".</p>\n";
        }
        // The summary is catalogue text and is escaped like every other catalogue string.
        h += "<p>" + esc(model.summary) + "</p>\n";
        h += "<table>\n<tr><th>#</th><th>Parameter</th><th>Meaning</th><th>Unit role</th>"
             "<th>Type</th><th>Default</th></tr>\n";
        // Rows are numbered from 1, in the order in which the model takes its parameters.
        int number = 1;
        for (const ParameterEntry& parameter : model.parameters) {
            // The meaning and unit role are the catalogue's, the same text the definition
            // dialog shows as the field's tooltip; below it, the field's label.
            QString meaning = esc(parameter.description);
            // This stays empty unless the dialog has a field for this parameter with a non-empty
            // label. A label, when present, is shown as a quoted note under the description.
            const QString label = parameterMeaning(table, parameter.name);
            if (!label.isEmpty()) {
                meaning += "<br><span class=\"note\">&ldquo;" + label + "&rdquo;</span>";
            }
            // The meaning cell goes in unescaped because its pieces were escaped above and it
            // holds intended <br> and span markup. Any type other than Int is reported as
            // "number". The default is the catalogue's text, printed as stored rather than
            // reformatted.
            h += "<tr><td class=\"num\">" + QString::number(number++) + "</td><td><code>" +
                 esc(parameter.name) + "</code></td><td>" + meaning + "</td><td>" +
                 esc(unitRoleName(parameter.unitRole)) + "</td><td>" +
                 (parameter.type == ParameterType::Int ? "integer" : "number") +
                 "</td><td class=\"num\">" + esc(parameter.defaultText) + "</td></tr>\n";
        }
        h += "</table>\n</section>\n";
    }
}

} // namespace

// Assembles the complete page: the head with the embedded style sheet, the header, the contents
// list, the sections in the contents' order, and a footer.
QString userGuideHtml() {
    QString h;
    // Reserves room for 96 Ki UTF-16 units up front so the many appends below seldom reallocate;
    // if the page grows past that, the QString simply grows further.
    h.reserve(96 * 1024);
    h += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>LoopLab &ndash; User guide</title>\n<style>";
    // Uses fromUtf8 because the style sheet is a plain char literal.
    h += QString::fromUtf8(styleSheet);
    h += "</style>\n</head>\n<body>\n";
    // QStringLiteral builds the non-ASCII subtitle as UTF-16 at compile time, independent of how
    // the narrow literals around it are converted.
    h += "<header><div><h1>LoopLab</h1><p>" + QStringLiteral("滞回曲线实验室") +
         " &middot; User guide</p></div></header>\n<main>\n";
    // Every href here must match an id written by one of the append calls below, and the link
    // order follows the order of those calls.
    h += R"(<nav><strong>Contents</strong><ol>
<li><a href="#about">What LoopLab is</a></li>
<li><a href="#workflow">Working with LoopLab</a></li>
<li><a href="#history">The history file</a></li>
<li><a href="#csv">The loop table (CSV)</a></li>
<li><a href="#records">Test records</a></li>
<li><a href="#calibration">Calibration</a></li>
<li><a href="#batch">The batch tool</a></li>
<li><a href="#models">The material models</a></li>
</ol></nav>
)";
    appendIntroduction(h);
    appendWorkflow(h);
    appendHistoryFormat(h);
    appendCsvFormat(h);
    // Test records and calibration are appended before the batch tool, matching the order of the
    // contents list.
    appendTestRecords(h);
    appendBatchTool(h);
    appendModels(h);
    // The footer closes main, body and html, so nothing may be appended after it.
    h += "</main>\n<footer>This page is written by the program's build from its model "
         "catalogue.</footer>\n</body>\n</html>\n";
    return h;
}

// The guide file is expected in the executable's own directory under the name userGuideFileName.
// fromLocalFile turns that path into a file: URL, the form used both for the external open and for
// reading the file back.
QUrl userGuideUrl() {
    return QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + "/" +
                               QString::fromLatin1(userGuideFileName));
}

// Prefers handing the guide file to modalSeam().openUrl; only when that call returns false is the
// built-in browser window shown instead.
void openUserGuide(QWidget* parent) {
    if (!modalSeam().openUrl(userGuideUrl())) {
        showUserGuideWindow(parent);
    }
}

// Shows the guide in a QTextBrowser that acts as its own top-level window, and returns it. The
// browser is looked up again by object name under the parent's window, so repeated calls bring
// forward the one already open instead of stacking copies.
QWidget* showUserGuideWindow(QWidget* parent) {
    const QString name = QStringLiteral("GuideWindow");
    // The search and the ownership both use the parent's top-level window, so calls from any
    // widget of that window find the same browser. With no parent there is nothing to search, and
    // each call creates a new, unowned browser.
    QWidget* owner = parent != nullptr ? parent->window() : nullptr;
    auto* browser = owner != nullptr ? owner->findChild<QTextBrowser*>(name) : nullptr;
    if (browser == nullptr) {
        // Owned by the window so it is destroyed with it. The Qt::Window flag set below makes it a
        // separate top-level window rather than a child drawn inside the owner.
        browser = new QTextBrowser(owner);
        browser->setObjectName(name);
        browser->setWindowFlag(Qt::Window, true);
        // Deleted on close, so once the user closes it findChild finds nothing, and the next call
        // builds a fresh browser that loads the page again.
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setWindowTitle(QStringLiteral("LoopLab — User guide"));
        // Links to other documents are handed to the system, while fragment links such as #models
        // still scroll within the browser.
        browser->setOpenExternalLinks(true);
        // The guide written next to the program, or the same page made afresh.
        QFile file(userGuideUrl().toLocalFile());
        // The file is decoded as UTF-8, the charset the generated page declares. When the file
        // cannot be opened, the page is generated in memory instead, so the guide still shows
        // without the file.
        browser->setHtml(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                        : userGuideHtml());
        // Starts at 820 by 640 and shrinks each side separately to at most 90% of the primary
        // screen's available area. For example, 1366 by 728 available gives a bound of 1229 by
        // 655, so 820 by 640 stays; 800 by 560 gives 720 by 504, which is then used.
        QSize size(820, 640);
        // Without a primary screen, the unbounded default size is kept.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
        }
        browser->resize(size);
    }
    // Runs for both a new and a found browser. show makes it visible, raise puts it above other
    // windows and activateWindow gives it focus, so a guide left behind the main window comes to
    // the front.
    browser->show();
    browser->raise();
    browser->activateWindow();
    return browser;
}

} // namespace looplab
