// "Cauta" over 100,000 logged orders of about 1 KB each: from the click to the first painted
// grid, against the same query through psql in the same run; the memory the list takes against
// the result's size; and the time from one keystroke in the filter row to the repainted grid.
// Then the time to open the header drop-down of the column with the most distinct values
// (id_cmd_c: one per order) and to check one of its values, up to the repainted grid; and the
// grid's work for one save of an order (Post) and for a re-read of the list whose rows did not
// change, against the data layer's own time for that re-read.
// Ends with "grid ratio=<cauta / psql> memory_ratio=<peak / result bytes> filter_ms=<ms>
// dropdown_ms=<ms> check_ms=<ms> post_ms=<ms> refresh_grid_share=<grid work / data layer's re-read>
// search_ms=<slowest keystroke in id_cmd_c's drop-down search box> custom_ms=<"begins with" on client>
// tree_ms=<data_ins_log's drop-down, its days under years and months, opened to the painted list>".
#include "Application.h"
#include "CustomCondition.h"
#include "BenchDb.h"
#include "DataGrid.h"
#include "FilterDropDown.h"
#include "FilterHeader.h"
#include "GridViewModel.h"
#include "PgQuery.h"
#include "WorkbenchRun.h"
#include "u_fImportKalvoroCmdC.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int rowCount = 100000;

// The grid painted as the operator would see it.
void paintGrid() {
    wik::Application::processMessages();
    (void)fImportKalvoroCmdC->cxGrid1->grab();
}

// The grid's work for one save: the data set writes the row with its signals held back, then
// gives the one signal a save gives; the time runs until the grid has followed it (the repaint
// that follows is timed apart, into *paintMs).
double postGridMs(int row, const QString &failure, double *paintMs) {
    wik::db::PgQuery *ds = fImportKalvoroCmdC->dsLogKalvoro;
    {
        const QSignalBlocker quiet(ds);
        ds->setRecNo(row);
        ds->Edit();
        if (failure.isEmpty())
            ds->FieldByName(QStringLiteral("err_la_import")).SetNull();
        else
            ds->FieldByName(QStringLiteral("err_la_import")).SetValue(failure);
        ds->Post();
    }
    auto t0 = std::chrono::steady_clock::now();
    emit ds->rowChanged(row);
    const double ms = bench::msSince(t0);
    t0 = std::chrono::steady_clock::now();
    paintGrid();
    *paintMs = bench::msSince(t0);
    emit ds->currentRowChanged(ds->RecNo());
    emit ds->stateChanged(ds->State());
    wik::Application::processMessages();
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double cautaMs() {
    const auto t0 = std::chrono::steady_clock::now();
    fImportKalvoroCmdC->ButtonCauta->click();
    paintGrid();
    return bench::msSince(t0);
}

} // namespace

int main() {
    const bench::Server server;
    std::printf("creating a company database with %d logged orders...\n", rowCount);
    bench::CompanyDb db(server, "bench_grid");
    bench::logOrders(db, rowCount, 9, false);
    const long long resultBytes = bench::listingResultBytes(db);
    std::printf("result bytes %lld (%.1f MB)\n", resultBytes, resultBytes / 1048576.0);

    bench::WorkbenchRun run(server, db.name());
    paintGrid();

    // The first "Cauta" opens the list; the peak memory it adds is the list's cost.
    const long long before = bench::statusBytes("VmRSS");
    bench::resetPeak();
    double best = cautaMs();
    const long long peak = bench::statusBytes("VmHWM") - before;
    std::printf("first Cauta (open): %.1f ms, %d rows listed\n", best,
                fImportKalvoroCmdC->dsLogKalvoro->RecordCount());
    for (int i = 0; i < 2; ++i) // later ones re-read the open list
        best = std::min(best, cautaMs());
    double psql = 1e300;
    for (int i = 0; i < 3; ++i)
        psql = std::min(psql, bench::psqlMs(server, db.name(), bench::listingSql()));
    std::printf("Cauta, click to painted grid: %.1f ms (best of 3); psql: %.1f ms (best of 3)\n", best,
                psql);
    std::printf("peak memory added by the list: %lld bytes (%.1f MB)\n", peak, peak / 1048576.0);

    // Keystrokes in the location column's filter editor, each applied at once.
    auto *editor = fImportKalvoroCmdC->cxGrid1->findChild<QLineEdit *>(QStringLiteral("filterEditor_2"));
    // The operator clicks into the cell first: its texts are read then.
    const auto clicked = std::chrono::steady_clock::now();
    QTest::mouseClick(editor, Qt::LeftButton);
    paintGrid();
    std::printf("click into the filter cell (reads its texts): %.1f ms\n", bench::msSince(clicked));
    std::vector<double> keys;
    for (char c : std::string("lucru 12")) {
        const auto t0 = std::chrono::steady_clock::now();
        QTest::keyClick(editor, c);
        paintGrid();
        keys.push_back(bench::msSince(t0));
    }
    std::sort(keys.begin(), keys.end());
    std::printf("filter keystrokes: median %.1f ms, slowest %.1f ms; %d rows pass\n", keys[keys.size() / 2],
                keys.back(), fImportKalvoroCmdC->cxGrid1->FilteredRecordCount());
    // Saves and re-reads over the whole list, as "Cauta" shows it.
    QTest::keySequence(editor, QKeySequence::SelectAll);
    QTest::keyClick(editor, Qt::Key_Delete);
    paintGrid();
    wik::db::PgQuery *ds = fImportKalvoroCmdC->dsLogKalvoro;
    ds->setReadOnly(false);
    auto *grid = fImportKalvoroCmdC->cxGrid1;
    const int rows = ds->RecordCount();
    const int failureField = ds->fieldIndex(QStringLiteral("err_la_import"));
    // Every save changes its row: a row without a failure text gets one, and the next save takes
    // it away again. Sorted by that text, each save moves its row between the rows without a
    // failure and those with one. A save that changed or moved nothing would make the median
    // the cheapest save, so one is no figure.
    int idle = 0;
    const auto saves = [&](int stride, int offset, bool moving, std::vector<double> *paints) {
        std::vector<double> times;
        int row = 0;
        for (int i = 0; i < 9; ++i) {
            if (i % 2 == 0)
                row = (i * stride + offset) % rows;
            const bool hadFailure = !ds->isNull(row, failureField);
            const int placeBefore = grid->viewModel()->filteredPosition(row);
            double paint = 0;
            times.push_back(postGridMs(
                row, hadFailure ? QString() : QStringLiteral("bench failure %1").arg(i), &paint));
            if (paints)
                paints->push_back(paint);
            if (ds->isNull(row, failureField) != hadFailure ||
                (moving && grid->viewModel()->filteredPosition(row) == placeBefore))
                ++idle;
        }
        return times;
    };
    std::vector<double> paints;
    const std::vector<double> posts = saves(7919, 13, false, &paints);
    grid->setSortColumns({{5, Qt::AscendingOrder}}); // by the failure text
    paintGrid();
    const std::vector<double> movingPosts = saves(4099, 7, true, nullptr);
    grid->setSortColumns({});
    paintGrid();
    if (idle > 0) {
        std::printf("%d timed saves changed or moved nothing\n", idle);
        return 1;
    }
    const double postMs = median(posts);
    std::printf("grid work of one save: median %.3f ms (slowest %.3f), then its repaint %.1f ms; sorted by "
                "the failure, the row moving: median %.3f ms\n",
                postMs, *std::max_element(posts.begin(), posts.end()), median(paints), median(movingPosts));

    // A re-read whose rows did not change: the data layer's own time (its signals held back)
    // against the grid's work for what such a re-read signals (the current row and the state).
    double layer = 1e300, gridWork = 1e300, paint = 1e300, whole = 1e300;
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        {
            const QSignalBlocker quiet(ds);
            ds->Refresh();
        }
        layer = std::min(layer, bench::msSince(t0));
        t0 = std::chrono::steady_clock::now();
        emit ds->currentRowChanged(ds->RecNo());
        emit ds->stateChanged(ds->State());
        gridWork = std::min(gridWork, bench::msSince(t0));
        t0 = std::chrono::steady_clock::now();
        paintGrid();
        paint = std::min(paint, bench::msSince(t0));
        t0 = std::chrono::steady_clock::now();
        ds->Refresh();
        paintGrid();
        whole = std::min(whole, bench::msSince(t0));
    }
    std::printf("re-read with no row changed: data layer %.1f ms, grid %.3f ms, a repaint %.1f ms (best of 3); "
                "the whole re-read to the painted grid %.1f ms\n",
                layer, gridWork, paint, whole);

    // The header drop-down of id_cmd_c, opened with a click on its button: from the click to the
    // painted list; then a click on its first value, up to the repainted grid, every order listed.
    auto *header = grid->filterHeader();
    constexpr int busiest = 4; // id_cmd_c
    header->resizeSection(busiest, 120);
    // A click on the column's drop-down button, up to the painted list.
    const auto openBusiest = [&]() -> wik::grid::FilterDropDown * {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->dropDownButtonRect(busiest).center());
        wik::grid::FilterDropDown *list = grid->filterDropDown();
        if (list)
            (void)list->grab();
        else
            std::printf("the drop-down did not open\n");
        return list;
    };
    double dropDownMs = 0; // the first opening: the column is read then
    double checkMs = 1e300;
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        wik::grid::FilterDropDown *list = openBusiest();
        if (!list)
            return 1;
        const double openMs = bench::msSince(t0);
        if (i == 0)
            dropDownMs = openMs;
        std::printf("drop-down opening %d (after a Cauta): %.1f ms\n", i + 1, openMs);
        const QModelIndex first = list->list()->model()->index(list->entryOf(QStringLiteral("(Non blanks)")) + 1, 0);
        const QPoint at = list->list()->visualRect(first).center();
        t0 = std::chrono::steady_clock::now();
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, at);
        paintGrid();
        checkMs = std::min(checkMs, bench::msSince(t0));
        if (i == 0)
            std::printf("drop-down of id_cmd_c: %d entries; one value checked: %d rows pass\n",
                        list->entryCount(), grid->FilteredRecordCount());
        list->close();
        grid->clearFilter();
        paintGrid();
        // A "Cauta" between the openings (an unchanged re-read keeps what the first one read).
        fImportKalvoroCmdC->ButtonCauta->click();
        paintGrid();
    }
    std::printf("drop-down, first opening to painted list: %.1f ms; check to painted grid: %.1f ms (best of 3)\n",
                dropDownMs, checkMs);

    // Keystrokes in the search box of id_cmd_c's drop-down, each to the repainted list.
    double searchMs = 0;
    {
        wik::grid::FilterDropDown *list = openBusiest();
        if (!list)
            return 1;
        for (char c : std::string("a1b2")) {
            const auto t0 = std::chrono::steady_clock::now();
            QTest::keyClick(list->searchBox(), c);
            (void)list->grab();
            searchMs = std::max(searchMs, bench::msSince(t0));
        }
        std::printf("search keystrokes in id_cmd_c's drop-down: slowest %.1f ms; %d entries left\n", searchMs,
                    list->entryCount());
        list->close();
    }
    // A custom condition ("begins with") on client, as the dialog's OK applies it, to the
    // repainted grid.
    constexpr int client = 1;
    const auto customStart = std::chrono::steady_clock::now();
    grid->setFilterCustom(client, {{wik::grid::CustomOperator::BeginsWith, QStringLiteral("client"), {}}, {}, false});
    paintGrid();
    const double customMs = bench::msSince(customStart);
    std::printf("custom condition (begins with) on client to the painted grid: %.1f ms; %d rows pass\n", customMs,
                grid->FilteredRecordCount());
    grid->clearFilter();
    paintGrid();

    // The drop-down of data_ins_log, a date-time column: its days under their years and months,
    // from the opening to the painted list (the first one: the column is read then).
    int insLog = -1;
    for (int c = 0; c < grid->columns().size(); ++c)
        if (grid->columns()[c].caption == QStringLiteral("data_ins_log"))
            insLog = c;
    const auto treeStart = std::chrono::steady_clock::now();
    wik::grid::FilterDropDown *tree = grid->openFilterDropDown(insLog);
    if (!tree) {
        std::printf("the drop-down of data_ins_log did not open\n");
        return 1;
    }
    (void)tree->grab();
    const double treeMs = bench::msSince(treeStart);
    // Every year and month opened (each opened one lists its entries next, to be opened in turn):
    // the days it holds.
    int days = 0;
    for (int e = tree->entryOf(QStringLiteral("(Non blanks)")) + 1; e < tree->entryCount(); ++e) {
        if (tree->isExpandable(e))
            tree->setExpanded(e, true);
        else
            ++days;
    }
    std::printf("drop-down of data_ins_log as a tree, opening to painted list: %.1f ms; %d days\n", treeMs, days);
    tree->close();
    if (!run.messages.errors.isEmpty())
        std::printf("errors shown: %s\n", run.messages.errors.join(QStringLiteral(" | ")).toUtf8().constData());
    std::printf("grid ratio=%.3f memory_ratio=%.3f filter_ms=%.1f dropdown_ms=%.1f check_ms=%.1f post_ms=%.3f "
                "refresh_grid_share=%.4f search_ms=%.1f custom_ms=%.1f tree_ms=%.1f\n",
                best / psql, double(peak) / double(resultBytes), keys.back(), dropDownMs, checkMs, postMs,
                gridWork / layer, searchMs, customMs, treeMs);
    return run.messages.errors.isEmpty() ? 0 : 1;
}
