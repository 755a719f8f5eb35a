// "Importa toate comenzile in ZELTO" over a grid whose rows move under it: every import writes
// columns the operator may sort, group or filter by. Whatever the grid's order, each order it
// shows at the start and not yet imported is handed to the server function exactly once, in the
// order shown at the start; the server function's own call log says which orders it got.
#include "ActionsFixture.h"

#include "DataGrid.h"
#include "GridViewModel.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cctype>
#include <functional>
#include <ostream>

using namespace wbtest;

namespace {

// The grid's columns an import writes into.
constexpr int colError = 5, colDocDate = 6, colDocType = 7, colDocNr = 8, colFeedback = 9;

using wik::grid::SortColumn;
using wik::grid::ValueSelection;

// What happens while the walk runs, between two orders.
enum class Meanwhile {
    Nothing,
    LastOrderRemoved,           // another connection deletes the last order still to come
    LastOrderImportedElsewhere, // another workstation imports it
    OperatorClicksAnotherRow,
    StopAfterSecondOrder,
};

struct WalkCase {
    const char *name;
    std::function<void(wik::grid::DataGrid *)> arrange;
    Meanwhile meanwhile = Meanwhile::Nothing;
};

std::ostream &operator<<(std::ostream &out, const WalkCase &c) { return out << c.name; }

class ImportWalk : public Actions, public ::testing::WithParamInterface<WalkCase> {
protected:
    void SetUp() override {
        Actions::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (const char *client : {"Mega Alfa", "Mega Beta"})
            addClient(client);
        // Accepted and refused orders, some with the text of an earlier failure, one imported
        // and not confirmed: an import moves its row wherever the grid sorts by what it writes.
        const char *const failed = "(SQL o_kalvoro_cmd_c_ins) : ";
        addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:07:00", .error = failed + std::string("b vechi")});
        addOrder({.client = "Nobody", .createdAt = "2025-09-01 10:06:00", .error = failed + std::string("a vechi")});
        addOrder({.client = "Mega Beta", .createdAt = "2025-09-01 10:05:00"});
        addOrder({.client = "Nimeni", .createdAt = "2025-09-01 10:04:00"});
        addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:03:00", .imported = true,
                  .error = "fProc_Kalvoro.confirmareCmdC :nu raspunde"});
        addOrder({.client = "Mega Beta", .createdAt = "2025-09-01 10:02:00", .error = failed + std::string("c vechi")});
        addOrder({.client = "Zeta", .createdAt = "2025-09-01 10:01:00"});
        addOrder({.client = "Mega Alfa", .createdAt = "2025-09-01 10:00:00"});
    }

    // The shown orders not yet imported, bare, in the grid's order.
    std::vector<std::string> shownNotImported() const {
        std::vector<std::string> ids;
        for (const QString &shown : gridIds()) {
            const std::string id = shown.mid(1, 36).toStdString();
            if (stored(id, "data_doc_zelto") == "\\N")
                ids.push_back(id);
        }
        return ids;
    }
};

TEST_P(ImportWalk, CallsEachShownOrderNotYetImportedOnceInTheOrderShownAtTheStart) {
    const WalkCase &c = GetParam();
    search(serverToday());
    auto *grid = w->cxGrid1;
    c.arrange(grid);
    std::vector<std::string> expected = shownNotImported();
    ASSERT_GE(expected.size(), 3u) << "the case leaves too few orders to show a walk";
    const std::string last = expected.back();

    // Runs each time the walk lets the window process its messages, after each imported order.
    QTimer between;
    between.setInterval(0);
    int pauses = 0;
    QObject::connect(&between, &QTimer::timeout, w, [&] {
        ++pauses;
        switch (c.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::LastOrderRemoved:
            if (pauses == 1)
                db->exec("DELETE FROM log_kalvoro WHERE id_cmd_c = " + sqlLiteral(last));
            break;
        case Meanwhile::LastOrderImportedElsewhere:
            if (pauses == 1)
                db->exec("UPDATE log_kalvoro SET data_doc_zelto = current_date, tip_doc_zelto = 'CMDC', "
                         "nr_doc_zelto = 'KV-ALT' WHERE id_cmd_c = " + sqlLiteral(last));
            break;
        case Meanwhile::OperatorClicksAnotherRow:
            if (pauses == 1)
                clickOrder(last);
            break;
        case Meanwhile::StopAfterSecondOrder:
            if (importCalls() == 2)
                QTest::mouseClick(w->ButtonOprireImport, Qt::LeftButton);
            break;
        }
    });
    between.start();
    press("ButtonImportToateCmd");
    between.stop();

    switch (c.meanwhile) {
    case Meanwhile::LastOrderRemoved:
    case Meanwhile::LastOrderImportedElsewhere:
        expected.pop_back();
        break;
    case Meanwhile::StopAfterSecondOrder:
        expected.resize(2);
        break;
    default:
        break;
    }
    EXPECT_EQ(importCallLog(), expected);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Sfarsit import comenzi.")});
    if (c.meanwhile == Meanwhile::LastOrderImportedElsewhere) {
        EXPECT_EQ(stored(last, "nr_doc_zelto"), "KV-ALT");
    }
    // Every accepted order was confirmed, once, after its import.
    std::vector<std::string> accepted;
    for (const auto &id : importCallLog())
        if (stored(id, "data_doc_zelto") != "\\N")
            accepted.push_back(confirmationBody(id));
    EXPECT_EQ(confirmedIds(), accepted);
    expectReadOnly();
}

void sortBy(wik::grid::DataGrid *grid, int column, Qt::SortOrder order) {
    grid->setSortColumns({SortColumn{column, order}});
}

const WalkCase walkCases[] = {
    {"the list's own order", [](auto *) {}},
    {"sorted by err_la_import ascending", [](auto *g) { sortBy(g, colError, Qt::AscendingOrder); }},
    {"sorted by err_la_import descending", [](auto *g) { sortBy(g, colError, Qt::DescendingOrder); }},
    {"sorted by data_doc_zelto ascending", [](auto *g) { sortBy(g, colDocDate, Qt::AscendingOrder); }},
    {"sorted by data_doc_zelto descending", [](auto *g) { sortBy(g, colDocDate, Qt::DescendingOrder); }},
    {"sorted by tip_doc_zelto ascending", [](auto *g) { sortBy(g, colDocType, Qt::AscendingOrder); }},
    {"sorted by tip_doc_zelto descending", [](auto *g) { sortBy(g, colDocType, Qt::DescendingOrder); }},
    {"sorted by nr_doc_zelto ascending", [](auto *g) { sortBy(g, colDocNr, Qt::AscendingOrder); }},
    {"sorted by nr_doc_zelto descending", [](auto *g) { sortBy(g, colDocNr, Qt::DescendingOrder); }},
    {"sorted by data_feedback ascending", [](auto *g) { sortBy(g, colFeedback, Qt::AscendingOrder); }},
    {"sorted by data_feedback descending", [](auto *g) { sortBy(g, colFeedback, Qt::DescendingOrder); }},
    {"grouped by err_la_import, groups open",
     [](auto *g) {
         g->groupBy(colError);
         g->setAllGroupsExpanded(true);
     }},
    {"grouped by err_la_import, groups closed",
     [](auto *g) {
         g->groupBy(colError);
         g->setAllGroupsExpanded(false);
     }},
    {"filtered by (Blanks) on data_doc_zelto",
     [](auto *g) { g->setFilterValues(colDocDate, ValueSelection{.values = {}, .blanks = true}); }},
    {"filtered by (Non blanks) on err_la_import",
     [](auto *g) { g->setFilterValues(colError, ValueSelection{.values = {}, .blanks = false, .nonBlanks = true}); }},
    {"an order removed meanwhile", [](auto *g) { sortBy(g, colError, Qt::AscendingOrder); },
     Meanwhile::LastOrderRemoved},
    {"an order imported elsewhere meanwhile", [](auto *g) { sortBy(g, colDocDate, Qt::AscendingOrder); },
     Meanwhile::LastOrderImportedElsewhere},
    {"the operator clicks another row", [](auto *g) { sortBy(g, colError, Qt::AscendingOrder); },
     Meanwhile::OperatorClicksAnotherRow},
    {"stopped after the second order", [](auto *g) { sortBy(g, colError, Qt::DescendingOrder); },
     Meanwhile::StopAfterSecondOrder},
};

INSTANTIATE_TEST_SUITE_P(Cases, ImportWalk, ::testing::ValuesIn(walkCases), [](const auto &info) {
    std::string name;
    for (const char ch : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

} // namespace
