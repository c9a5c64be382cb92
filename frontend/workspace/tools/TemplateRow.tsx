// The template row: the templates button with its list, the name field and Save. The list on
// screen changes first, then the whole list is written to storage.
import { useState, type Dispatch } from "react";
import { useTexts, workspaceTexts } from "../../texts";
import type { RoiTemplate, WorkspaceAction, WorkspaceState } from "../workspaceState";
import {
  persistentStorage, templateName, templateSummary, withoutTemplate, withTemplateSaved, writeStoredTemplates,
} from "./templateStorage";

export interface TemplateRowProps {
  state: WorkspaceState;
  dispatch: Dispatch<WorkspaceAction>;
  listOpen: boolean;
  onListToggle(): void;
  onListClose(): void;
  /** Where templates are kept; the web view's persistent storage unless a test gives another. */
  storage?: Pick<Storage, "getItem" | "setItem">;
  /** The save time; the clock unless a test gives another. */
  now?: () => number;
}

export function TemplateRow({ state, dispatch, listOpen, onListToggle, onListClose, storage, now = Date.now }: TemplateRowProps) {
  const t = useTexts(workspaceTexts);
  const [typed, setTyped] = useState("");
  const name = templateName(typed);

  const change = (templates: RoiTemplate[]) => {
    dispatch({ type: "templatesChanged", templates });
    writeStoredTemplates(storage ?? persistentStorage(), templates);
  };
  const save = () => {
    if (name === undefined) return;
    change(withTemplateSaved(state.templates, name, state.rois.current, state.defaultRadius, now()));
    setTyped("");
  };
  const apply = (template: RoiTemplate) => {
    dispatch({ type: "templateApplied", template });
    onListClose();
  };

  return (
    <div className="template-area">
      <div className="template-row">
        <button type="button" className="button roi-tool" aria-pressed={listOpen} aria-expanded={listOpen} onClick={onListToggle}>
          {`💾 ${t.loadTemplate}`}
        </button>
        <input
          type="text"
          className="template-name"
          placeholder={t.templateName}
          aria-label={t.templateName}
          value={typed}
          onChange={(event) => setTyped(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") save();
          }}
        />
        <button type="button" className="button roi-tool" disabled={name === undefined} onClick={save}>
          {t.saveTemplate}
        </button>
      </div>
      {listOpen && (
        <div className="template-list">
          {state.templates.length === 0 ? (
            <p className="template-empty">{t.noTemplates}</p>
          ) : (
            <ul>
              {state.templates.map((template, index) => (
                <li key={`${index}-${template.name}`} className="template-item">
                  <button type="button" className="template-apply" onClick={() => apply(template)}>
                    <span className="template-item-name">{template.name}</span>
                    <span className="template-item-summary">{templateSummary(template)}</span>
                  </button>
                  <button
                    type="button"
                    className="template-delete"
                    title={t.deleteTemplate}
                    aria-label={`${t.deleteTemplate} ${template.name}`}
                    onClick={() => change(withoutTemplate(state.templates, index))}
                  >
                    ×
                  </button>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </div>
  );
}
