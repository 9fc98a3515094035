import QtQuick
import QtTest
import Vastrel
import VastrelTest

TestCase {
    name: "Smoke"
    function test_loads() {
        const state = Fixture.makeState({})
        verify(state)
    }
}
