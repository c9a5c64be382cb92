// Catches a failure while drawing the workspace content and offers to draw it again.
// Retry only clears the error: whatever state lives above this boundary is untouched, and
// the content is drawn afresh from it.
import { Component, useId, type ReactNode } from "react";
import { errorScreenTexts, useTexts } from "../texts";

interface ErrorScreenState {
  failed: boolean;
}

export class ErrorScreen extends Component<{ children: ReactNode }, ErrorScreenState> {
  override state: ErrorScreenState = { failed: false };

  static getDerivedStateFromError(): ErrorScreenState {
    return { failed: true };
  }

  override render() {
    if (!this.state.failed) return this.props.children;
    return <ErrorCard onRetry={() => this.setState({ failed: false })} />;
  }
}

function ErrorCard({ onRetry }: { onRetry: () => void }) {
  const t = useTexts(errorScreenTexts);
  const headingId = useId();
  return (
    <section className="notice-card notice-card--error" aria-labelledby={headingId}>
      <span className="notice-card__icon" aria-hidden="true">
        ⚠️
      </span>
      <h2 id={headingId} className="notice-card__heading">
        {t.title}
      </h2>
      <p className="notice-card__text">{t.desc}</p>
      <button type="button" className="button button--accent" onClick={onRetry}>
        {t.retry}
      </button>
    </section>
  );
}
