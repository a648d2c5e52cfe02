// Whose page set-up the on-screen graph control prints with.

#include <QPageLayout>
#include <QPageSize>

#include <gtest/gtest.h>

#include "graph/widgets/Graph2DView.h"

namespace kv {
namespace {

TEST(Graph2DViewPrintSetup, OwnerSetUpElseTheApplications) {
    Graph2DView view;
    EXPECT_EQ(&view.printSetup(), &ApplicationPrintSetup()) << "a graph nobody owns uses the application's";

    G2DStoredPrintSetup window;
    view.SetPrintSetup(&window);
    EXPECT_EQ(&view.printSetup(), &window);
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                         QPageLayout::Millimeter);
    view.printSetup().StorePageLayout(a4);
    ASSERT_TRUE(window.PageLayout().has_value()) << "a page chosen for the graph is kept by its owner";
    EXPECT_TRUE(window.PageLayout()->isEquivalentTo(a4));

    view.SetPrintSetup(nullptr);
    EXPECT_EQ(&view.printSetup(), &ApplicationPrintSetup());
}

}  // namespace
}  // namespace kv
