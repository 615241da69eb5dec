#pragma once

/// The app's sensor glue behind the `SensorGraphJNI` natives. No sensor is ever enabled here; what
/// matters is `clean`: once the Java layer has paused, a new or changed rendering surface means
/// the GL objects were lost, which the page base recovers from (`AbstractScene::RENDER_ISSUE_FLAG`).
class SensorGraph {
public:
    /// The one process-wide glue.
    static SensorGraph& shared();

    /// Marks big tiles on (the device's textures may be large) and logs "end init".
    void init();
    void surfaceCreated();
    void surfaceChanged(int width, int height);
    /// The surface may be destroyed from now on: `clean` becomes false for the rest of the run.
    void pause();
    void resume() {}
    /// Only logged.
    void keyChanged(int keyCode, float value);

    bool isClean() const { return clean_; }
    /// Tests: as at process start.
    void resetForTesting() { clean_ = true; }

private:
    SensorGraph() = default;
    void flagRenderIssueIfDirty();

    bool clean_ = true;
};
