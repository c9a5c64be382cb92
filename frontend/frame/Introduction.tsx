// The row above the workspace: what the tool is, and where its work runs.
import { frameTexts, useTexts } from "../texts";

export function Introduction() {
  const t = useTexts(frameTexts);
  return (
    <div className="introduction">
      <div className="introduction__text">
        <p className="kicker">LOCAL-FIRST TOOL</p>
        <h1 className="introduction__title">{t.title}</h1>
        <p className="introduction__subtitle">{t.subtitle}</p>
      </div>
      <div className="engine-note">
        <span className="engine-note__dot" aria-hidden="true" />
        <div>
          <p className="engine-note__label">{t.engine}</p>
          <p className="engine-note__hint">{t.engineHint}</p>
        </div>
      </div>
    </div>
  );
}
