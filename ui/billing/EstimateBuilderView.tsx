import { useState } from 'react';
import { ClientSelect } from '../clients/ClientSelect';
import { formatMoney } from '../model/money';
import type { Persona } from '../model/personas';
import { clientCurrency } from '../model/projectCurrency';
import type { mutateDataSet } from '../model/store';
import { numberOrZero } from '../model/textFields';
import { showToast } from '../model/toast';
import type { DataSet, Estimate } from '../model/types';
import {
  blankEstimateLine,
  estimateLineAmount,
  estimateNoun,
  estimateTaxLabel,
  estimateTotals,
  pricedLines,
  saveEstimate,
  type EstimateLineInput,
} from './estimateRules';
import { BuilderActions, BuilderLines, TaxPercentInput } from './BuilderParts';

export interface EstimateBuilderViewProps {
  db: DataSet;
  mutate: typeof mutateDataSet;
  go: (view: string) => void;
  persona: Persona;
}

export const estimateRefusedToast = 'Pick a client and at least one priced line.';

/** Writes a new estimate from free lines of quantity x rate; leaving it discards the lines. */
export function EstimateBuilderView({ db, mutate, go, persona }: EstimateBuilderViewProps) {
  const [clientId, setClientId] = useState(() => db.clients[0]?.id ?? '');
  const [lines, setLines] = useState<EstimateLineInput[]>(() => [{ ...blankEstimateLine }]);
  const [taxText, setTaxText] = useState(() => String(db.settings.taxRate ?? 18));
  const noun = estimateNoun(persona);
  const currency = clientCurrency(db, clientId);
  const money = (amount: number) => formatMoney(currency, amount);
  const taxPercent = numberOrZero(taxText);
  const totals = estimateTotals(db.settings, pricedLines(lines), taxPercent);

  const setLine = (index: number, field: keyof EstimateLineInput, value: string) =>
    setLines((current) => current.map((line, i) => (i === index ? { ...line, [field]: value } : line)));

  const save = () => {
    let saved: Estimate | null = null;
    mutate((draft) => {
      saved = saveEstimate(draft, { clientId, lines, taxPercent });
    });
    const estimate = saved as Estimate | null;
    if (!estimate) {
      showToast(estimateRefusedToast);
      return;
    }
    showToast(`${noun} ${estimate.number} saved as draft.`);
    go('estimates');
  };

  return (
    <div>
      <div className="headrow">
        <h1>{persona.estimate.button}</h1>
        {db.clients.length > 0 && <ClientSelect value={clientId} onChange={setClientId} />}
      </div>
      {db.clients.length === 0 ? (
        <div className="empty card">Add a client first.</div>
      ) : (
        <>
          <BuilderLines quantityHeading="Qty" removable>
            {lines.map((line, i) => (
              <tr key={i}>
                <td>
                  <input
                    aria-label={`Line ${i + 1} description`}
                    placeholder={persona.estimate.lineHint}
                    value={line.description}
                    onChange={(e) => setLine(i, 'description', e.target.value)}
                  />
                </td>
                <LineNumberCell label={`Line ${i + 1} quantity`} width={70} value={line.quantity} onChange={(text) => setLine(i, 'quantity', text)} />
                <LineNumberCell label={`Line ${i + 1} rate`} width={90} value={line.rate} onChange={(text) => setLine(i, 'rate', text)} />
                <td className="num mono">{money(estimateLineAmount(line))}</td>
                <td>
                  <button
                    type="button"
                    className="linkbtn"
                    title="Remove line"
                    onClick={() => setLines((current) => current.filter((_, j) => j !== i))}
                  >
                    ✕
                  </button>
                </td>
              </tr>
            ))}
            <tr>
              <td colSpan={5}>
                <button type="button" className="btn sm" onClick={() => setLines((current) => [...current, { ...blankEstimateLine }])}>
                  ＋ Add line
                </button>
              </td>
            </tr>
          </BuilderLines>
          <BuilderActions>
            <span>
              {estimateTaxLabel(db.settings)} % <TaxPercentInput value={taxText} onChange={setTaxText} />
            </span>
            <b className="mono estimate-total">Total {money(totals.total)}</b>
            <button type="button" className="btn primary" onClick={save}>
              Save {noun.toLowerCase()}
            </button>
          </BuilderActions>
        </>
      )}
    </div>
  );
}

interface LineNumberCellProps {
  label: string;
  width: number;
  value: string;
  onChange: (text: string) => void;
}

function LineNumberCell({ label, width, value, onChange }: LineNumberCellProps) {
  return (
    <td className="num">
      <input type="number" aria-label={label} style={{ width }} value={value} onChange={(e) => onChange(e.target.value)} />
    </td>
  );
}
