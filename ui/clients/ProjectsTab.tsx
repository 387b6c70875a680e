import { useState, type DragEvent } from 'react';
import type { NumberFieldRule } from '../model/textFields';
import { showToast } from '../model/toast';
import type { Project } from '../model/types';
import { AddInlineRow } from './AddInlineRow';
import { addProject } from './catalogue';
import type { CatalogueProps } from './catalogueProps';
import { ClientSelect } from './ClientSelect';
import { dropEntryOnProject } from './entryDrop';
import { AmountField, CostRateInput, RateInput } from './InlineFields';
import { applyRateEdit, rateHistoryTitle } from './rateEdit';
import { projectFromTemplate, saveProjectAsTemplate } from './templates';

const dropHighlight = 'rgba(217,123,41,.12)';

type NumberKey = 'budgetHours' | 'fixedFee' | 'costRate';
const budgetRule: NumberFieldRule = { name: 'Budget', optional: true };
const fixedFeeRule: NumberFieldRule = { name: 'Fixed fee', optional: true };

export function ProjectsTab({ db, mutate, persona }: Pick<CatalogueProps, 'db' | 'mutate' | 'persona'>) {
  const [clientId, setClientId] = useState('');
  const [dropTarget, setDropTarget] = useState<string | null>(null);
  const clientName = new Map(db.clients.map((c) => [c.id, c.name] as const));

  const setNumber = (projectId: string, key: NumberKey, value: number | undefined) =>
    mutate((draft) => {
      const found = draft.projects.find((p) => p.id === projectId);
      if (!found) return;
      if (value === undefined) delete found[key];
      else found[key] = value;
    });

  const editRate = (project: Project, rate: number) => {
    if (rate === project.rate) return;
    mutate((draft) => applyRateEdit(draft, project.id, rate, Date.now()));
  };

  const onDrop = (event: DragEvent, project: Project) => {
    event.preventDefault();
    setDropTarget(null);
    const text = event.dataTransfer.getData('text/plain');
    if (text === '') return;
    let moved = false;
    mutate((draft) => {
      moved = dropEntryOnProject(draft, text, project.id, Date.now());
    });
    if (moved) showToast(`Moved entry to ${project.name}.`);
  };

  const addFromTemplate = (templateId: string) => {
    const template = db.templates.find((t) => t.id === templateId);
    if (!template) return;
    if (db.clients.length === 0) {
      showToast('Add a client first.');
      return;
    }
    mutate((draft) => void projectFromTemplate(draft, template, Date.now()));
    showToast(`Created from template "${template.name}".`);
  };

  return (
    <>
      <table className="grid">
        <thead>
          <tr>
            <th>Project</th>
            <th>Client</th>
            <th className="num">Rate/hr</th>
            <th className="num">Cost/hr</th>
            <th className="num">Budget h</th>
            <th className="num">Fixed fee</th>
            <th />
          </tr>
        </thead>
        <tbody>
          {db.projects.length === 0 && (
            <tr>
              <td colSpan={7} className="empty">
                No {persona.projectNounPlural.toLowerCase()}. Add a {persona.clientNoun.toLowerCase()} first.
              </td>
            </tr>
          )}
          {db.projects.map((project) => {
            const history = project.rateHistory ?? [];
            return (
              <tr
                key={project.id}
                className={project.archived ? 'archived' : undefined}
                title="Drop an entry here to reassign project"
                style={dropTarget === project.id ? { background: dropHighlight } : undefined}
                onDragOver={(event) => {
                  event.preventDefault();
                  setDropTarget(project.id);
                }}
                onDragLeave={() => setDropTarget(null)}
                onDrop={(event) => onDrop(event, project)}
              >
                <td>{project.name}</td>
                <td className="sub">{clientName.get(project.clientId) ?? ''}</td>
                <td className="num">
                  <RateInput rate={project.rate} label={`Rate of ${project.name}`} onRate={(rate) => editRate(project, rate)} />
                  {history.length > 0 && (
                    <span className="sub" title={rateHistoryTitle(history)}>
                      {' '}
                      ({history.length} rates)
                    </span>
                  )}
                </td>
                <td className="num">
                  <CostRateInput
                    costRate={project.costRate}
                    currency={db.settings.currency}
                    label={`Cost rate of ${project.name}`}
                    onCostRate={(value) => setNumber(project.id, 'costRate', value)}
                  />
                </td>
                <td className="num">
                  <AmountField
                    value={project.budgetHours}
                    rule={budgetRule}
                    placeholder="—"
                    width={56}
                    label={`Budget hours of ${project.name}`}
                    onValue={(value) => setNumber(project.id, 'budgetHours', value)}
                  />
                </td>
                <td className="num">
                  <AmountField
                    value={project.fixedFee}
                    rule={fixedFeeRule}
                    placeholder="—"
                    width={80}
                    label={`Fixed fee of ${project.name}`}
                    onValue={(value) => setNumber(project.id, 'fixedFee', value)}
                  />
                </td>
                <td className="num">
                  <button
                    type="button"
                    className="linkbtn"
                    title="Save as template"
                    onClick={() => {
                      mutate((draft) => saveProjectAsTemplate(draft, project));
                      showToast(`Template "${project.name}" saved.`);
                    }}
                  >
                    ⧉
                  </button>{' '}
                  <button
                    type="button"
                    className="linkbtn"
                    onClick={() =>
                      mutate((draft) => {
                        const found = draft.projects.find((p) => p.id === project.id);
                        if (found) found.archived = !found.archived;
                      })
                    }
                  >
                    {project.archived ? 'restore' : 'archive'}
                  </button>
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <AddInlineRow
        placeholder={`${persona.projectNoun} name`}
        onAdd={(name) => {
          if (!db.clients.some((c) => c.id === clientId)) {
            showToast('Pick a client first. Or add one in Clients.');
            return false;
          }
          mutate((draft) => void addProject(draft, name, clientId, persona.projectNoun, Date.now()));
          showToast(`Project "${name}" added.`);
          return true;
        }}
      >
        <ClientSelect value={clientId} onChange={setClientId} />
      </AddInlineRow>
      {db.templates.length > 0 && (
        <div style={{ marginTop: 10 }}>
          <span className="sub">FROM TEMPLATE: </span>
          {db.templates.map((template) => (
            <button key={template.id} type="button" className="chip" onClick={() => addFromTemplate(template.id)}>
              {template.name}
            </button>
          ))}
        </div>
      )}
    </>
  );
}
