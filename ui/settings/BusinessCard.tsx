import { textOf, type SettingsCardProps } from './cardProps';
import { SettingsField } from './SettingsField';

const fields: readonly [label: string, key: string][] = [
  ['Name', 'businessName'],
  ['Address', 'address'],
  ['Tax ID', 'taxId'],
  ['Payment terms line', 'paymentTerms'],
  ['UPI link on invoices', 'upiLink'],
  ['Stripe payment link', 'stripeLink'],
];

export function BusinessCard({ settings, setSetting }: SettingsCardProps) {
  return (
    <div className="card pad">
      <div className="sectlabel">Business identity</div>
      {fields.map(([label, key]) => (
        <SettingsField key={key} label={label} value={textOf(settings[key])} onChange={(text) => setSetting(key, text)} />
      ))}
      <p className="sub">
        These print on every invoice. To leave a link off one invoice, say a large one paid by bank transfer, right-click that
        invoice and hide it. Hiding is per invoice and can be undone.
      </p>
    </div>
  );
}
