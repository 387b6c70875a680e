import { xeroTaxTypes } from '../model/xeroTaxTypes';
import { textOf, type SettingsCardProps } from './cardProps';
import { openHelp } from './EmailCard';
import { SettingsField } from './SettingsField';

export function XeroCard({ settings, setSetting }: SettingsCardProps) {
  return (
    <div className="card pad">
      <div className="sectlabel">Xero CSV export</div>
      <p className="sub">
        Xero imports invoices from a CSV rather than syncing, so nothing runs in the background and no account is needed. These values
        must match your Xero org or the import rejects the rows.
      </p>
      <SettingsField label="Account code" value={textOf(settings.xeroAccountCode)} onChange={(t) => setSetting('xeroAccountCode', t)} />
      <SettingsField
        label="Tax type — Xero's exact name (differs by country)"
        list="xero-tax-types"
        placeholder="GST on Income"
        value={textOf(settings.xeroTaxType)}
        onChange={(t) => setSetting('xeroTaxType', t)}
      />
      <datalist id="xero-tax-types">
        {xeroTaxTypes.map((name) => (
          <option key={name} value={name} />
        ))}
      </datalist>
      <div className="settings-side">
        <SettingsField
          label="Currency (ISO 4217)"
          placeholder="INR"
          value={textOf(settings.xeroCurrency)}
          onChange={(t) => setSetting('xeroCurrency', t)}
        />
        <div className="field">
          <label htmlFor="settings-xero-date">Date format in your Xero org</label>
          <select
            id="settings-xero-date"
            value={textOf(settings.xeroDateFormat) || 'DD/MM/YYYY'}
            onChange={(e) => setSetting('xeroDateFormat', e.target.value)}
          >
            <option value="DD/MM/YYYY">DD/MM/YYYY</option>
            <option value="YYYY-MM-DD">YYYY-MM-DD</option>
          </select>
        </div>
      </div>
      <p className="sub">
        Leave currency empty to use your symbol ({textOf(settings.currency)}) — we map it to an ISO code where we can and warn when a
        symbol is ambiguous. Export from the Invoices view.
      </p>
      <p className="sub">
        Not sure about tax names or account codes?{' '}
        <button type="button" className="linkbtn" onClick={() => openHelp('xero-csv')}>
          Guide to importing into Xero
        </button>
      </p>
    </div>
  );
}
