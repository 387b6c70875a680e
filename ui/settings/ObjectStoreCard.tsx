import { SettingsField } from './SettingsField';
import type { NativeSettings } from './useNativeSettings';

export function ObjectStoreCard({ ns }: { ns: NativeSettings }) {
  const { objectStore: f } = ns;
  const complete = f.r2Bucket !== '' && f.r2AccountId !== '' && f.r2KeyId !== '' && f.r2Secret !== '';
  return (
    <div className="card settings-inner">
      <div className="sectlabel">Your own R2 / S3 bucket — optional, no server from us</div>
      <p className="sub">
        We mirror the DB to <em>your</em> bucket on every save. Create a bucket in Cloudflare R2 (or S3), paste the keys once. We
        never see them — they stay in a local 0600 secrets file, outside the DB and its backups.
      </p>
      <SettingsField label="R2 bucket name" placeholder="brevlin-sync" value={f.r2Bucket} onChange={(t) => ns.setObjectStore('r2Bucket', t)} />
      <SettingsField
        label="Account ID (R2) or region (S3)"
        placeholder="1a2b3c4d… (or us-east-1)"
        value={f.r2AccountId}
        onChange={(t) => ns.setObjectStore('r2AccountId', t)}
      />
      <div className="settings-side">
        <SettingsField label="Access Key ID" placeholder="…" value={f.r2KeyId} onChange={(t) => ns.setObjectStore('r2KeyId', t)} />
        <SettingsField
          label="Secret Access Key"
          type="password"
          placeholder="…"
          value={f.r2Secret}
          onChange={(t) => ns.setObjectStore('r2Secret', t)}
        />
      </div>
      <div className="settings-buttons">
        <button
          type="button"
          className="btn sm"
          disabled={ns.r2Running || !complete}
          onClick={() => void ns.testAndSaveObjectStore()}
        >
          {ns.r2Running ? 'Testing…' : 'Test & Save R2'}
        </button>
        <span className="sub mono settings-small">
          {f.r2Bucket !== '' ? `Will mirror to s3://${f.r2Bucket}/brevlin.db` : 'Leave empty if you use Nextcloud/Dropbox'}
        </span>
      </div>
    </div>
  );
}
