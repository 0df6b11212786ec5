import QtQuick
import QtQuick.Layouts
import QtTest
import Kivo

TestCase {
    id: testCase
    name: "PageLayout"
    width: 1600
    height: 600
    visible: true
    when: windowShown

    Component {
        id: pageComponent
        AppPageContent {
            height: 400
            maxWidth: 1240
            Rectangle { objectName: "block"; Layout.fillWidth: true; implicitHeight: 900 }
        }
    }
    Component {
        id: cardComponent
        BrutalCard { AppText { text: "Inside" } }
    }

    function test_content_width_data() {
        return [
            { tag: "narrower than the maximum", width: 800, contentWidth: 752, x: 24 },
            { tag: "wider than the maximum", width: 1600, contentWidth: 1240, x: 180 }
        ]
    }

    function test_content_width(data) {
        const page = createTemporaryObject(pageComponent, testCase, { "width": data.width })
        const block = findChild(page, "block")
        tryCompare(block, "width", data.contentWidth)
        compare(block.mapToItem(page, 0, 0).x, data.x)
        compare(block.mapToItem(page.contentItem, 0, 0).y, 24)
        compare(page.contentHeight, 900 + 48, "the column scrolls with its padding")
    }

    function test_card_shadow_flag() {
        const plain = createTemporaryObject(cardComponent, testCase)
        verify(!findChild(plain, "shadow").visible)
        compare(plain.background.children[1].border.width, 2)
        compare(plain.padding, 20)
        const raised = createTemporaryObject(cardComponent, testCase, { "shadow": true })
        const shadow = findChild(raised, "shadow")
        verify(shadow.visible)
        compare(Qt.point(shadow.x, shadow.y), Qt.point(5, 5))
    }
}
