import { textOf, type SettingsCardProps } from './cardProps';
import { NumberSetting } from './NumberSetting';
import { SettingsField } from './SettingsField';

export function InvoicingCard(props: SettingsCardProps) {
  const { settings, setSetting } = props;
  return (
    <div className="card pad">
      <div className="sectlabel">Invoicing</div>
      <SettingsField label="Currency symbol" value={textOf(settings.currency)} onChange={(t) => setSetting('currency', t)} />
      <SettingsField label="Invoice prefix" value={textOf(settings.invoicePrefix)} onChange={(t) => setSetting('invoicePrefix', t)} />
      <NumberSetting {...props} label="Round time to minutes on invoices (0 = quarter-hour)" name="roundMinutes" />
      <NumberSetting {...props} label="Payment due (days)" name="dueDays" />
      <div className="settings-side">
        <SettingsField label="Tax label" value={textOf(settings.taxLabel, 'GST')} onChange={(t) => setSetting('taxLabel', t)} />
        <NumberSetting {...props} label="Default tax %" name="taxRate" />
      </div>
      <NumberSetting {...props} label="Lock entries older than (days, 0 = never)" name="lockAfterDays" />
      <label className="settings-tick">
        <input type="checkbox" checked={Boolean(settings.requireNote)} onChange={(e) => setSetting('requireNote', e.target.checked)} />
        {' Require a note on manual entries'}
      </label>
      <div className="sub">
        Next number: <span className="mono">{String(settings.nextInvoiceNumber).padStart(4, '0')}</span>
      </div>
    </div>
  );
}
